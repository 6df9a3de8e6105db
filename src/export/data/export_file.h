#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing: the bytes go to a temporary file beside the target,
// which replaces the target only once it is complete. An empty string on success,
// else a sentence saying what failed; the target is then as it was.
QString writeExportFile(const QString& path, const QByteArray& bytes);
