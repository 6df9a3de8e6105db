/*
 * Keeps the server's base address and derives the socket address from it.
 */
#include "core/kernel_api/kernel_api_config.h"

#include "core/kernel_api/build_servers.h"

KernelApiConfig::KernelApiConfig(QString baseUrl)
    : _baseUrl(std::move(baseUrl))
{
}

KernelApiConfig KernelApiConfig::fromBuild()
{
    return KernelApiConfig(_trimTrailingSlash(buildServers::defaultServerBaseUrl()));
}

// The durations are carried over; the new address is stored as given, without normalizing.
KernelApiConfig KernelApiConfig::copyWith(const QString& baseUrl) const
{
    KernelApiConfig copy = *this;
    copy._baseUrl = baseUrl;
    return copy;
}

QString KernelApiConfig::_trimTrailingSlash(const QString& url)
{
    return url.endsWith(QLatin1Char('/')) ? url.left(url.size() - 1) : url;
}

QString KernelApiConfig::normalizeServerUrl(const QString& url)
{
    // Blanks go first, otherwise a slash followed by a blank would not be found at the end.
    return _trimTrailingSlash(url.trimmed());
}

// The scheme is matched case-sensitively, and an address with neither prefix comes back unchanged.
QString KernelApiConfig::toWebSocketBase() const
{
    if (_baseUrl.startsWith(QLatin1String("https://")))
        return QStringLiteral("wss://") + _baseUrl.mid(8);
    if (_baseUrl.startsWith(QLatin1String("http://")))
        return QStringLiteral("ws://") + _baseUrl.mid(7);
    return _baseUrl;
}
