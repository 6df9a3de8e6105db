#pragma once

#include <QString>
#include <optional>

// The process-wide web-view environment; absent when the web engine's runtime is
// missing or could not be prepared, and the app then runs without interactive visuals.
struct WebViewEnvironment {
    QString userDataFolder;
    QString runtimeVersion;
};

namespace webViewEnvironment {
const std::optional<WebViewEnvironment>& shared();
void setShared(WebViewEnvironment environment);   // at most once
void _initWindowsWebViewEnvironment();            // never throws
// The web engine ends the whole process when it starts as root with its sandbox on.
// As root, web views stay off unless the sandbox was switched off explicitly
// (QTWEBENGINE_DISABLE_SANDBOX=1 or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS).
bool sandboxRefusesRoot();
bool blockedAsRoot();                              // set by _initWindowsWebViewEnvironment
}
