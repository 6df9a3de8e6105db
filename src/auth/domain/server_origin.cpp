/*
 * Parses a base URL strictly and rebuilds it from scheme, host and port alone, so path, query and
 * user info drop out.
 */
#include "auth/domain/server_origin.h"

#include <QUrl>

QString serverOrigin(const QString& baseUrl)
{
    const QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    int defaultPort = 0;
    if (scheme == QLatin1String("https"))
        defaultPort = 443;
    else if (scheme == QLatin1String("http"))
        defaultPort = 80;
    else
        return QString();
    // QUrl lower-cases the host already; IPv6 hosts keep their brackets.
    const QString host = url.host(QUrl::FullyEncoded);
    // Only an IPv6 address holds colons here; bracketing it keeps its last group apart from the
    // port appended below.
    const bool bracket = host.contains(QLatin1Char(':'));
    return scheme + QStringLiteral("://") + (bracket ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
        + QString::number(url.port(defaultPort));
}
