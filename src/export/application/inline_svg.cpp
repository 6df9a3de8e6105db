/*
 * Rewrites a formula's SVG as markup that can stand inside an HTML page. The XML is read token by
 * token and written out anew, so an element reaches the output when its name is on the list and an
 * attribute when keepAttribute() accepts it. The root tag gets its size, baseline shift, class and
 * role from the code instead of from the source. Failure is reported as an empty string.
 */
#include "export/application/inline_svg.h"

#include "export/application/html_text.h"

#include <QSet>
#include <QXmlStreamReader>

namespace {

const QSet<QString>& drawingElements()
{
    static const QSet<QString> names { QStringLiteral("svg"), QStringLiteral("g"), QStringLiteral("path"),
        QStringLiteral("rect"), QStringLiteral("line"), QStringLiteral("polygon"), QStringLiteral("polyline"),
        QStringLiteral("circle"), QStringLiteral("ellipse"), QStringLiteral("defs"), QStringLiteral("use"),
        QStringLiteral("title"), QStringLiteral("desc"), QStringLiteral("text"), QStringLiteral("tspan") };
    return names;
}

// Names are compared in lower case, so "onClick" is refused like "onclick". The caller passes
// names without their prefix, so xlink:href arrives here as "href" and must point to a fragment
// such as "#glyph1".
bool keepAttribute(const QString& name, const QString& value)
{
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("on")) || lower == QLatin1String("style") || lower.startsWith(QLatin1String("xmlns")))
        return false;
    if (lower == QLatin1String("href"))
        return value.startsWith(QLatin1Char('#'));
    // Paint and clip references stay inside the picture.
    if (value.contains(QLatin1String("url(")))
        return value.trimmed().startsWith(QLatin1String("url(#"));
    return true;
}

// Fixed notation with a point as the decimal sign, whatever the locale, since CSS lengths need it:
// 0.25 gives "0.250".
QString number(qreal value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

QString inlineSvgForHtml(const TexSvg& svg, bool display)
{
    if (!svg.ok())
        return QString();
    QXmlStreamReader reader(svg.svg);
    QString out;
    int skipping = 0; // depth inside a dropped element
    bool root = true;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            // A dropped element takes its whole content with it. Each start tag below it adds one
            // and each end tag takes one off: for a link around a path the depth goes 1, 2, 1, 0,
            // and copying resumes after the link's end tag.
            if (skipping > 0 || !drawingElements().contains(name) || (root && name != QLatin1String("svg"))) {
                ++skipping;
                continue;
            }
            out += QLatin1Char('<') + name;
            if (root) {
                // One viewBox unit is a thousandth of an em; the box's bottom is the depth below the baseline.
                const QRectF box = svg.viewBox;
                // For a box with y = -750 and height 1000 the height is 1.000em and the shift is
                // -(-750 + 1000) / 1000 = -0.250em, which lowers the picture by its depth.
                out += QStringLiteral(" width=\"%1em\" height=\"%2em\" style=\"vertical-align:%3em\"")
                           .arg(number(box.width() / 1000), number(box.height() / 1000),
                               number(-(box.y() + box.height()) / 1000));
                out += display ? QStringLiteral(" class=\"math display\"") : QStringLiteral(" class=\"math\"");
                out += QStringLiteral(" role=\"img\"");
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QString attrName = attribute.name().toString();
                const QString value = attribute.value().toString();
                // The root already has these from above; a second copy would be a duplicate
                // attribute. Its own style is refused by keepAttribute().
                if (root && (attrName == QLatin1String("width") || attrName == QLatin1String("height")
                        || attrName == QLatin1String("class") || attrName == QLatin1String("role")))
                    continue;
                if (!keepAttribute(attrName, value))
                    continue;
                // The reader has decoded the entities in the value, so it must be escaped again.
                out += QLatin1Char(' ') + attrName + QStringLiteral("=\"") + escapeHtml(value) + QLatin1Char('"');
            }
            out += QLatin1Char('>');
            root = false;
        } else if (reader.isEndElement()) {
            if (skipping > 0) {
                --skipping;
                continue;
            }
            out += QStringLiteral("</") + reader.name().toString() + QLatin1Char('>');
        } else if (reader.isCharacters() && skipping == 0) {
            out += escapeHtml(reader.text().toString());
        }
    }
    // A parse error may come after much has been written, so the partial markup is thrown away. If
    // root is still set, no svg element was found.
    if (reader.hasError() || root)
        return QString();
    return out;
}
