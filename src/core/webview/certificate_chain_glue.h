#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// Reads the certificate chain of a web-engine certificate error held in a
// QVariant. The reading lives in a separate library (loaded on first use) so
// the app does not link the web engine; nothing is read when it is missing.
namespace certificateChainGlue {

inline constexpr const char* kSymbol = "orvane_certificate_chain";
inline constexpr const char* kLibraryName = "orvane_webengine_glue";

using ReadChain = bool (*)(const void* error, QList<QSslCertificate>* chain);

// The library's candidate paths for a program in `programDir`: beside the installed
// layout (`relativeDir` from the program's folder), then one folder up for the
// test programs, which sit one level deeper in the build tree.
QStringList candidatePaths(const QString& programDir, const QString& relativeDir);

// The reader: from the program itself when it links the library, else loaded from
// the candidate paths. Null when neither has it (then `why` says where it looked).
ReadChain reader(QString* why = nullptr);

}
