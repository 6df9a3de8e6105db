/*
 * Brings server codes and typed URLs into one base URL form, so that other code can compare them
 * as plain text. resolve() tries the input as a code first and as a URL second, and sends either
 * result through canonicalize(). codeFor() goes the other way and canonicalises both sides before
 * comparing.
 */
#include "onboarding/domain/server_catalog.h"

#include "core/kernel_api/build_servers.h"

#include <QRegularExpression>

namespace ServerCatalog {

namespace {
const QRegularExpression& urlPattern()
{
    // There is no end anchor, so a path or query after the authority is ignored. The scheme must
    // be in lower case.
    static const QRegularExpression re(QStringLiteral("^(https?)://([^/?#]+)"));
    return re;
}
}

const std::vector<std::pair<QString, QString>>& entries()
{
    // Filled once, at the first call. The order matters to codeFor(): if both URLs were equal,
    // "tarsel" would be returned.
    static const std::vector<std::pair<QString, QString>> table {
        { QStringLiteral("tarsel"), buildServers::secondServerBaseUrl() },
        { QStringLiteral("orvane"), buildServers::defaultServerBaseUrl() },
    };
    return table;
}

std::optional<QString> urlForCode(const QString& code)
{
    for (const auto& [c, url] : entries())
        if (c == code)
            return url;
    return std::nullopt;
}

QString canonicalize(const QString& url)
{
    const auto match = urlPattern().match(url.trimmed());
    // Text without an http or https scheme comes back unchanged, not even trimmed.
    if (!match.hasMatch())
        return url;
    const QString scheme = match.captured(1);
    const QString authority = match.captured(2);
    if (authority.contains(QLatin1Char(':')) || authority.toLower() == buildServers::defaultServerHost().toLower())
        return scheme + QStringLiteral("://") + authority;
    return scheme + QStringLiteral("://") + authority + QLatin1Char(':') + QString::number(kDefaultPort);
}

std::optional<QString> resolve(const QString& input)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString candidate;
    // Lower-casing lets a code be typed in any case, such as "Orvane".
    if (auto url = urlForCode(trimmed.toLower())) {
        candidate = *url;
    } else {
        const auto match = urlPattern().match(trimmed);
        if (!match.hasMatch())
            return std::nullopt;
        candidate = match.captured(1) + QStringLiteral("://") + match.captured(2);
    }
    return canonicalize(candidate);
}

std::optional<QString> codeFor(const QString& url)
{
    const QString canonical = canonicalize(url);
    for (const auto& [code, catalogUrl] : entries())
        if (canonicalize(catalogUrl) == canonical)
            return code;
    return std::nullopt;
}

}
