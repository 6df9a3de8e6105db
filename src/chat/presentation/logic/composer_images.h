#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// An image made ready for a message: JPEG bytes and the name shown on the chip.
struct PendingImage {
    QByteArray bytes;
    QString name;
};

// The image steps of the composer; the decoding ones run on a worker thread.
struct ComposerImages {
    // By the file name's extension only.
    static bool _looksLikeImage(const QString& fileName);
    // At most 1280 px wide, JPEG quality 70; none when the bytes do not decode.
    static std::optional<QByteArray> _downscaleToJpeg(const QByteArray& bytes);
    // The first dropped file that is an image and decodes, scanned in order on a
    // worker thread; folders and other files are skipped.
    static QFuture<std::optional<PendingImage>> ingestDroppedFiles(const QList<QUrl>& urls);
};
