/*
 * Turns a Markdown tree into HTML by an allow-list. nodesToHtml() runs one HtmlNodeWriter over the
 * top-level nodes, and write() recurses through _children(), with all output appended in order to
 * _out. Only tags named here are written, attributes are rebuilt from checked values and text is
 * escaped; an element that is not known loses its tag but keeps its content.
 */
#include "export/application/html_nodes.h"

#include "export/application/html_text.h"
#include "export/application/inline_svg.h"
#include "markdown/domain/safe_uri.h"

#include <QRegularExpression>
#include <QSet>

using markdown::MdNode;

namespace {

// Elements written as a bare opening tag, their children and a closing tag. One that needs
// attributes or has no closing tag needs its own branch in write() instead.
const QSet<QString>& plainElements()
{
    static const QSet<QString> names { QStringLiteral("p"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("em"),
        QStringLiteral("strong"), QStringLiteral("del"), QStringLiteral("sup"), QStringLiteral("blockquote"),
        QStringLiteral("ul"), QStringLiteral("li"), QStringLiteral("table"), QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tr"), QStringLiteral("code") };
    return names;
}

class HtmlNodeWriter {
public:
    explicit HtmlNodeWriter(const ExportMathFunction& math)
        : _math(math)
    {
    }

    void write(const MdNode& node)
    {
        if (node.isText()) {
            _out += escapeHtml(node.text);
            return;
        }
        const QString& tag = node.tag;
        // Void elements: they take no closing tag, and children would be ignored.
        if (tag == QLatin1String("br") || tag == QLatin1String("hr")) {
            _out += QLatin1Char('<') + tag + QLatin1Char('>');
            return;
        }
        if (tag == QLatin1String("math-inline") || tag == QLatin1String("math-block")) {
            _formula(node.textContent(), tag == QLatin1String("math-block"));
            return;
        }
        if (tag == QLatin1String("img")) {
            // Pictures are never fetched: their description stands in for them.
            const QString alt = node.attr(QStringLiteral("alt"));
            if (!alt.isEmpty())
                _out += QStringLiteral("<span class=\"alt\">") + escapeHtml(alt) + QStringLiteral("</span>");
            return;
        }
        if (tag == QLatin1String("pre")) {
            _codeBlock(node);
            return;
        }
        if (tag == QLatin1String("a")) {
            _link(node);
            return;
        }
        QString open = tag;
        if (tag == QLatin1String("ol")) {
            bool ok = false;
            // Only a parsed integer reaches the tag: "3" gives start="3", while a missing value or
            // "3x" gives a plain list.
            const int start = node.attr(QStringLiteral("start")).toInt(&ok);
            open = ok ? QStringLiteral("ol start=\"%1\"").arg(start) : QStringLiteral("ol");
        } else if (tag == QLatin1String("th") || tag == QLatin1String("td")) {
            // The value goes into a style attribute, so anything other than these three words is
            // dropped.
            const QString align = node.attr(QStringLiteral("align"));
            if (align == QLatin1String("left") || align == QLatin1String("center") || align == QLatin1String("right"))
                open = tag + QStringLiteral(" style=\"text-align:") + align + QLatin1Char('"');
        } else if (!plainElements().contains(tag)) {
            // Anything else passes its content on.
            _children(node);
            return;
        }
        // open may carry attributes, so the closing tag is built from tag.
        _out += QLatin1Char('<') + open + QLatin1Char('>');
        _children(node);
        _out += QStringLiteral("</") + tag + QLatin1Char('>');
    }

    // Moves the result out, so call it once, after the last write().
    QString take() { return std::move(_out); }

private:
    void _children(const MdNode& node)
    {
        for (const MdNode& child : node.children)
            write(child);
    }

    void _formula(const QString& source, bool display)
    {
        // A missing renderer and a formula without a usable SVG both leave this empty, and the TeX
        // source is shown instead.
        const QString svg = _math ? inlineSvgForHtml(_math(source, display), display) : QString();
        if (display)
            _out += QStringLiteral("<span class=\"math-block\">");
        if (svg.isEmpty())
            _out += QStringLiteral("<code class=\"tex\">") + escapeHtml(source) + QStringLiteral("</code>");
        else
            _out += svg;
        if (display)
            _out += QStringLiteral("</span>");
    }

    void _codeBlock(const MdNode& pre)
    {
        // The first child is taken as the code element and later children are ignored; a block
        // without children falls back to its own text.
        const MdNode* code = pre.children.empty() ? nullptr : &pre.children.front();
        const QString text = code ? code->textContent() : pre.textContent();
        QString language;
        if (code) {
            static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_+#.-]{1,40}$"));
            const QString cls = code->attr(QStringLiteral("class"));
            // 9 is the length of "language-": "language-c++" gives "c++", while "language-a b"
            // fails on the space and the block gets no label.
            if (cls.startsWith(QLatin1String("language-")) && safe.match(cls.mid(9)).hasMatch())
                language = cls.mid(9);
        }
        _out += QStringLiteral("<pre>");
        if (!language.isEmpty())
            _out += QStringLiteral("<span class=\"lang\">") + escapeHtml(language) + QStringLiteral("</span>");
        _out += language.isEmpty() ? QStringLiteral("<code>")
                                   : QStringLiteral("<code class=\"language-") + escapeHtml(language) + QStringLiteral("\">");
        _out += escapeHtml(text) + QStringLiteral("</code></pre>");
    }

    void _link(const MdNode& a)
    {
        // The parser filtered the target already; asked again so that no other tree slips one through.
        const QString href = a.attr(QStringLiteral("href"));
        // A null href means the attribute is absent. Without an accepted target the link's content
        // is still written, just without the anchor.
        const auto url = href.isNull() ? std::nullopt : markdown::safeMarkdownUri(href);
        if (!url) {
            _children(a);
            return;
        }
        // Percent-encoding does not cover the & between query parameters, so the address is also
        // escaped for the attribute.
        _out += QStringLiteral("<a href=\"") + escapeHtml(url->toString(QUrl::FullyEncoded))
            + QStringLiteral("\" rel=\"noopener noreferrer nofollow\">");
        _children(a);
        _out += QStringLiteral("</a>");
    }

    // Held by reference, so the function must outlive the writer.
    const ExportMathFunction& _math;
    QString _out;
};

} // namespace

QString nodesToHtml(const std::vector<MdNode>& nodes, const ExportMathFunction& math)
{
    HtmlNodeWriter writer(math);
    for (const MdNode& node : nodes)
        writer.write(node);
    return writer.take();
}
