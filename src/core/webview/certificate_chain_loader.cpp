/*
 * Finds the function that reads a certificate error's chain, first among the symbols already in
 * the process, then in a library file at one of two paths derived from the program's folder. No
 * result is stored here, so each call searches again.
 */
#include "core/webview/certificate_chain_glue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#ifndef ORVANE_WEBENGINE_GLUE_DIR
#define ORVANE_WEBENGINE_GLUE_DIR "../lib/orvane"
#endif

namespace certificateChainGlue {

QStringList candidatePaths(const QString& programDir, const QString& relativeDir)
{
    const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(kLibraryName));
    const QDir dir(programDir);
    // From /opt/x/bin with "../lib/orvane", cleanPath gives /opt/x/lib/orvane/… first and
    // /opt/lib/orvane/… second.
    return { QDir::cleanPath(dir.filePath(relativeDir + QLatin1Char('/') + file)),
             QDir::cleanPath(dir.filePath(QStringLiteral("../") + relativeDir + QLatin1Char('/') + file)) };
}

ReadChain reader(QString* why)
{
    if (auto linked = reinterpret_cast<ReadChain>(dlsym(RTLD_DEFAULT, kSymbol)))
        return linked;
    // Only from the app's own folders: never from a path the environment names.
    const QStringList paths = candidatePaths(QCoreApplication::applicationDirPath(),
        QString::fromUtf8(ORVANE_WEBENGINE_GLUE_DIR));
    for (const QString& path : paths) {
        // Only a missing file moves on to the next path; the first that exists settles the result,
        // even if it fails to load.
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (auto loaded = reinterpret_cast<ReadChain>(library.resolve(kSymbol)))
            return loaded;   // stays loaded for the rest of the run
        if (why)
            *why = library.errorString();
        return nullptr;
    }
    if (why)
        *why = QStringLiteral("not found in %1").arg(paths.join(QStringLiteral(", ")));
    return nullptr;
}

}
