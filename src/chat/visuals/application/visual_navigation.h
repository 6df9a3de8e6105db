#pragma once

#include <QUrl>

namespace visuals {

// How the web view classifies a navigation.
enum class NavigationKind { linkClicked, typed, formSubmitted, backForward, reload, other, redirect };

// Only the loads the host starts pass: the runtime page under the visual origin (it
// arrives as data), and for a remote package pages of the trusted host over https.
// Followed links, forms, history moves and reloads never do.
bool allowVisualNavigation(NavigationKind kind, const QUrl& url, bool remote, const QString& trustedHost);

// The made-up origin the runtime page is loaded under; no network serves it.
QUrl visualWebViewBaseUrl();

} // namespace visuals
