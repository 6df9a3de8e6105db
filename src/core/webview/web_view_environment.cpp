#include "core/webview/web_view_environment.h"

#include "core/logging/debug_print.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <exception>

namespace webViewEnvironment {

namespace {
std::optional<WebViewEnvironment>& storage()
{
    static std::optional<WebViewEnvironment> env;
    return env;
}

// The helper process that renders pages; without it no web view can start.
std::optional<QString> runtimeVersion()
{
    QString process = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (process.isEmpty())
        process = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    if (!QFileInfo(process).isExecutable())
        return std::nullopt;
    return QString::fromLatin1(QLibraryInfo::version().toString().toLatin1());
}
}

const std::optional<WebViewEnvironment>& shared() { return storage(); }

void setShared(WebViewEnvironment environment)
{
    if (!storage())
        storage() = std::move(environment);
}

void _initWindowsWebViewEnvironment()
{
    try {
        const auto version = runtimeVersion();
        if (!version) {
            debugPrint(QStringLiteral("[webview2] Runtime not found — visual runtime disabled."));
            return;
        }
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/webview2");
        if (!QDir().mkpath(folder))
            throw std::runtime_error(("cannot create " + folder).toStdString());
        setShared(WebViewEnvironment { folder, *version });
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[webview2] environment init failed: ") + QString::fromUtf8(e.what()) + QStringLiteral("\n(no stack trace)"));
    }
}

}
