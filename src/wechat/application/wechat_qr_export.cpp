/*
 * Puts a finished PNG into a folder or onto the clipboard. Both functions write through QSaveFile,
 * which fills a temporary file and renames it on commit, so a failed write leaves no half-written
 * image under the final name.
 */
#include "wechat/application/wechat_qr_export.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSaveFile>
#include <QUrl>

QrSaveOutcome saveQrToFolder(const QByteArray& png, const QString& folder, QString* savedPath)
{
    if (!QDir().mkpath(folder))
        return QrSaveOutcome::failed;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(QStringLiteral("wechat-connect-qr-%1.png").arg(stamp));
    // A second save within the same second gets the suffix -2, a third -3, so earlier files are
    // kept.
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("wechat-connect-qr-%1-%2.png").arg(stamp).arg(n));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() == QFileDevice::PermissionsError ? QrSaveOutcome::accessDenied : QrSaveOutcome::failed;
    if (file.write(png) != png.size() || !file.commit())
        return file.error() == QFileDevice::PermissionsError ? QrSaveOutcome::accessDenied : QrSaveOutcome::failed;
    if (savedPath)
        *savedPath = path;
    return QrSaveOutcome::saved;
}

bool shareQrViaClipboard(const QByteArray& png, const QString& tempFolder)
{
    const QString path = QDir(tempFolder).filePath(QStringLiteral("wechat_connect_qr.png"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = QImage::fromData(png, "PNG");
    if (!clipboard || image.isNull())
        return false;
    // The clipboard takes ownership of mime in setMimeData, so it is not deleted here. The image
    // serves programs that paste pictures, the URL those that paste files.
    auto* mime = new QMimeData;
    mime->setImageData(image);
    mime->setUrls({ QUrl::fromLocalFile(path) });
    clipboard->setMimeData(mime);
    return true;
}
