/*
 * Writes inline nodes as HTML for Qt rich text. inlineSpans walks the nodes in order and append
 * adds each to one shared output string, recursing through appendChildren for nested markup. Node
 * text, link addresses and TeX are escaped as they are written, while the tags come from literals.
 * Formulas go through inlineMathHtml, which asks the style's optional InlineMathSource for a
 * picture.
 */
#include "markdown/application/inline_html.h"

#include <QtMath>

namespace markdown {

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Declared ahead because append and appendChildren call each other.
void append(QString& out, const MdNode& node, const InlineStyle& style);

void appendChildren(QString& out, const MdNode& node, const InlineStyle& style)
{
    for (const MdNode& child : node.children)
        append(out, child, style);
}

// open and close are written unescaped, so they must be fixed tags and never text from the
// document.
void wrap(QString& out, const char* open, const char* close, const MdNode& node, const InlineStyle& style)
{
    out += QLatin1String(open);
    appendChildren(out, node, style);
    out += QLatin1String(close);
}

void append(QString& out, const MdNode& node, const InlineStyle& style)
{
    if (node.isText()) {
        out += escaped(node.text);
        return;
    }
    const QString& tag = node.tag;
    if (tag == QLatin1String("em")) {
        wrap(out, "<i>", "</i>", node, style);
    } else if (tag == QLatin1String("strong")) {
        wrap(out, "<b>", "</b>", node, style);
    } else if (tag == QLatin1String("del")) {
        wrap(out, "<s>", "</s>", node, style);
    } else if (tag == QLatin1String("sup")) {
        wrap(out, "<sup>", "</sup>", node, style);
    } else if (tag == QLatin1String("code")) {
        // Inline code keeps the body size inside headings and emphasis alike.
        out += QStringLiteral("<span style=\"font-family:%1; font-size:%2px; font-weight:400; font-style:normal; "
                              "background-color:%3; color:%4;\">&#8202;%5&#8202;</span>")
                   .arg(monospaceFamilies(), QString::number(qRound(style.basePixelSize * 0.92)), style.codeBackground,
                       style.codeColor, escaped(node.textContent()));
    } else if (tag == QLatin1String("a")) {
        // Address and colour go into one arg call, which fills both places in a single pass. With
        // chained calls, a "%20" in the address would be taken for a place marker.
        const QString href = node.attr(QStringLiteral("href"));
        if (href.isEmpty()) {
            appendChildren(out, node, style); // inert: the label only
        } else {
            // The anchor takes the palette's colour; the span inside carries ours.
            out += QStringLiteral("<a href=\"%1\"><span style=\"color:%2; text-decoration:underline;\">")
                       .arg(escaped(href), style.linkColor);
            appendChildren(out, node, style);
            out += QLatin1String("</span></a>");
        }
    } else if (tag == QLatin1String("br")) {
        out += QLatin1String("<br/>");
    } else if (tag == QLatin1String("math-inline") || tag == QLatin1String("math-block")) {
        // A display formula that shares its paragraph with other nodes arrives here and is set in
        // the line like an inline one.
        out += inlineMathHtml(node.textContent(), style);
    } else if (tag == QLatin1String("img")) {
        // The picture itself is not loaded; its alt text stands in for it, and an image without
        // one adds nothing.
        const QString alt = node.attr(QStringLiteral("alt"));
        if (!alt.isEmpty())
            out += QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(style.mutedColor, escaped(alt));
    } else {
        appendChildren(out, node, style);
    }
}

} // namespace

QString monospaceFamilies()
{
    return QStringLiteral("'SFMono-Regular', 'Menlo', 'Consolas', 'Roboto Mono', 'DejaVu Sans Mono', monospace");
}

QString inlineMathHtml(const QString& tex, const InlineStyle& style)
{
    // No source and a source that returns nothing both fall through to the TeX text at the end.
    if (style.math) {
        if (const auto picture = style.math->inlineMath(tex, style)) {
            if (picture->failed)
                return QStringLiteral("<span style=\"color:%1;\">%2</span>")
                    .arg(style.errorColor, (QLatin1Char('$') + tex + QLatin1Char('$')).toHtmlEscaped());
            // Sizes are rounded up to whole pixels: a width of 20.2 is written as 21.
            return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" align=\"middle\" />")
                .arg(picture->url.toHtmlEscaped(), QString::number(qCeil(picture->width)),
                    QString::number(qCeil(picture->height)));
        }
    }
    // The same factor as for inline code: a base size of 14 gives 12.88, rounded to 13 pixels.
    return QStringLiteral("<span style=\"font-family:%1; font-size:%2px;\">%3</span>")
        .arg(monospaceFamilies(), QString::number(qRound(style.basePixelSize * 0.92)), tex.toHtmlEscaped());
}

QString inlineSpans(const std::vector<MdNode>& nodes, const InlineStyle& style)
{
    QString out;
    for (const MdNode& node : nodes)
        append(out, node, style);
    // Returned without the wrapper, because paragraph and describeBlock take an empty string to
    // mean there is nothing to draw.
    if (out.isEmpty())
        return out;
    // Line breaks and runs of spaces stay as written.
    return QStringLiteral("<span style=\"white-space:pre-wrap;\">") + out + QStringLiteral("</span>");
}

} // namespace markdown
