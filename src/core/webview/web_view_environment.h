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
}
