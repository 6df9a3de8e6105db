/*
 * Trims a link, parses it and returns it only when its scheme, in lower case, is http, https or
 * mailto; "docs/a.md" has no scheme and gives nothing.
 */
#include "markdown/domain/safe_uri.h"

namespace markdown {

std::optional<QUrl> safeMarkdownUri(const QString& href)
{
    const QString trimmed = href.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return std::nullopt;
    return url;
}

} // namespace markdown
