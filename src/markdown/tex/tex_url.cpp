/*
 * Packs a formula request into an image address and unpacks it again. format() and formatLine()
 * write the mode, size, colour digits and encoded source as path segments behind providerId.
 * parse() checks the scheme and host and leaves the rest to parseId(), which tests each leading
 * segment before it fills a TexRequest and takes everything after the third slash as the source.
 * Both directions rely on the same segment order, so a change to one needs the same change in the
 * other.
 */
#include "markdown/tex/tex_url.h"

namespace TexUrl {

QString format(const QString& source, bool display, qreal pixelSize, const QColor& color)
{
    return QStringLiteral("image://%1/%2/%3/%4/")
               .arg(QLatin1String(providerId))
               .arg(display ? 1 : 0)
               .arg(pixelSize)
               .arg(color.name(QColor::HexRgb).mid(1))
        + QString::fromLatin1(QUrl::toPercentEncoding(source));
}

QString formatLine(const QString& source, qreal pixelSize, const QColor& color)
{
    return QStringLiteral("image://%1/m/%2/%3/")
               .arg(QLatin1String(providerId))
               .arg(pixelSize)
               .arg(color.name(QColor::HexRgb).mid(1))
        + QString::fromLatin1(QUrl::toPercentEncoding(source));
}

std::optional<TexRequest> parseId(const QString& id)
{
    const QStringList head = id.section(QLatin1Char('/'), 0, 2).split(QLatin1Char('/'));
    // The slash count makes sure a source segment follows: "1/16/ff0000" is refused, while
    // "1/16/ff0000/" passes with an empty source.
    if (head.size() != 3 || id.count(QLatin1Char('/')) < 3)
        return std::nullopt;
    TexRequest request;
    if (head[0] != QLatin1String("0") && head[0] != QLatin1String("1") && head[0] != QLatin1String("m"))
        return std::nullopt;
    request.display = head[0] == QLatin1String("1");
    request.centredOnBaseline = head[0] == QLatin1String("m");
    bool ok = false;
    request.pixelSize = head[1].toDouble(&ok);
    if (!ok || request.pixelSize <= 0 || request.pixelSize > 512)
        return std::nullopt;
    // QColor also reads shorter and longer hex forms, such as three digits, so the length is
    // checked first.
    if (head[2].size() != 6)
        return std::nullopt;
    request.color = QColor(QLatin1Char('#') + head[2]);
    if (!request.color.isValid())
        return std::nullopt;
    // The address may arrive partly decoded; "%" itself always stays encoded, so one
    // more decoding gives the source either way.
    request.source = QUrl::fromPercentEncoding(id.section(QLatin1Char('/'), 3).toUtf8());
    return request;
}

std::optional<TexRequest> parse(const QUrl& url)
{
    // QUrl lower-cases hosts, so providerId has to stay in lower case to match.
    if (url.scheme() != QLatin1String("image") || url.host() != QLatin1String(providerId))
        return std::nullopt;
    // What remains starts with the slash after the host; mid(1) removes it so that the mode
    // becomes the first segment.
    return parseId(url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1));
}

} // namespace TexUrl
