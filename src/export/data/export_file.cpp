/*
 * Saves bytes through QSaveFile, so the target changes at commit() and at no earlier step. Every
 * way out before that leaves the old file in place and returns a message for the user.
 */
#include "export/data/export_file.h"

#include <QFileInfo>
#include <QSaveFile>

QString writeExportFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("No file was chosen.");
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 is a folder.").arg(path);
    QSaveFile file(path);
    // Never fall back to writing the target in place: a failure must leave it whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting(), which can set an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write %1: %2").arg(path, reason);
    }
    if (!file.commit())
        return QStringLiteral("Cannot save %1: %2").arg(path, file.errorString());
    return QString();
}
