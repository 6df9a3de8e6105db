#include "core/webview/web_view_environment.h"

#include "core/logging/debug_print.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <exception>
#include <unistd.h>

namespace webViewEnvironment {

namespace {
std::optional<WebViewEnvironment>& storage()
{
    static std::optional<WebViewEnvironment> env;
    return env;
}

bool& blockedFlag()
{
    static bool blocked = false;
    return blocked;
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

bool sandboxRefusesRoot()
{
    if (geteuid() != 0)
        return false;
    // The engine only asks whether the variable is there, whatever its value.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(QStringLiteral("--no-sandbox"));
}

bool blockedAsRoot() { return blockedFlag(); }

void setShared(WebViewEnvironment environment)
{
    if (!storage())
        storage() = std::move(environment);
}

void _initWindowsWebViewEnvironment()
{
    try {
        // Switching the sandbox off on our own would run every page, the agent's
        // visuals included, unconfined as root: the user has to ask for that.
        if (sandboxRefusesRoot()) {
            blockedFlag() = true;
            debugPrint(QStringLiteral("[webview2] WARNING: running as root, where the web engine's sandbox cannot start; "
                                      "web pages stay off (set QTWEBENGINE_DISABLE_SANDBOX=1 to show them unsandboxed)."));
            return;
        }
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
