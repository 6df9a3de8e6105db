#include "chat/visuals/application/visual_navigation.h"

namespace visuals {

QUrl visualWebViewBaseUrl()
{
    return QUrl(QStringLiteral("https://visual-runtime.orvane.invalid/"));
}

bool allowVisualNavigation(NavigationKind kind, const QUrl& url, bool remote, const QString& trustedHost)
{
    switch (kind) {
    case NavigationKind::typed:
    case NavigationKind::other:
    case NavigationKind::redirect:
        break;
    default:
        return false;
    }
    if (remote)
        return url.scheme() == QLatin1String("https") && url.host().toLower() == trustedHost.toLower();
    // The engine hands the page it was given as data as a data: address; a redirect
    // or a script's own navigation cannot lead anywhere else.
    return kind != NavigationKind::redirect && (url.scheme() == QLatin1String("data") || url == visualWebViewBaseUrl());
}

} // namespace visuals
