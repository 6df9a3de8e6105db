/*
 * Finds the first usable picture in a list of urls and encodes it again as a JPEG of limited
 * width. ingestDroppedFiles passes the list to a pool thread, where firstDecodable tests each
 * entry from cheap to costly: regular file, suffix, readable, decodable. An entry that fails is
 * skipped, and the result is nullopt only when none is left.
 */
#include "composer_images.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kMaxWidth = 1280;
constexpr int kJpegQuality = 70;

std::optional<PendingImage> firstDecodable(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        // A url without the file scheme is tried as a plain path, which then has to name an
        // existing file.
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        // Names dropped from Windows carry backslashes.
        const QString name = info.fileName().section(QLatin1Char('\\'), -1);
        if (!ComposerImages::_looksLikeImage(name))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<QByteArray> jpeg = ComposerImages::_downscaleToJpeg(file.readAll()))
            return PendingImage { *jpeg, name };
    }
    return std::nullopt;
}

} // namespace

// Compares in lower case, so "IMG.JPG" passes; the content is judged later by decoding.
bool ComposerImages::_looksLikeImage(const QString& fileName)
{
    static const char* const kSuffixes[] = { ".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".tif", ".tiff" };
    const QString lower = fileName.toLower();
    for (const char* suffix : kSuffixes) {
        if (lower.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

std::optional<QByteArray> ComposerImages::_downscaleToJpeg(const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    // Must be set before read(): it applies the orientation stored in the file, so the width below
    // is that of the upright picture.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Only the width is limited and small pictures are not enlarged: 2560×1440 becomes 1280×720,
    // while 1000×5000 keeps its size.
    if (image.width() > kMaxWidth)
        image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
    // JPEG has no alpha: transparent parts go white rather than black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The temporary painter ends with this statement, so drawing is finished before flat is
        // copied.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return std::nullopt;
    return out;
}

QFuture<std::optional<PendingImage>> ComposerImages::ingestDroppedFiles(const QList<QUrl>& urls)
{
    // The task gets its own copy of the list, so the caller's may go out of scope.
    return QtConcurrent::run(firstDecodable, urls);
}
