/*
 * Checks how the Markdown parser treats maths, links, raw HTML, images and lists. Each input goes
 * through parseMarkdown, and render() flattens the resulting node tree into one string with
 * compact(), so a data row can state a whole tree as text. That string carries no attributes, so
 * link targets, alternative texts and list starts are read from the nodes themselves. The last
 * test covers the shielding of backslash delimiters and its exact reversal.
 */
#include "markdown/domain/markdown_parser.h"
#include "markdown/domain/md_json.h"
#include "markdown/domain/math_syntax.h"

#include <QtTest>
#include <nlohmann/json.hpp>

using namespace markdown;

namespace {

// The nodes in a compact form: math as $…$ / $$…$$, code as `…`, other elements as
// <tag>…</tag>, text as is.
QString compact(const MdNode& node)
{
    if (node.isText())
        return node.text;
    QString inner;
    for (const MdNode& child : node.children)
        inner += compact(child);
    // The braces are added here and set a parsed formula apart from dollars that stayed plain
    // text: $x_1$ reads {$x_1$} once recognised and $x_1$ when it was left alone.
    if (node.tag == QLatin1String("math-inline"))
        return QStringLiteral("{$%1$}").arg(inner);
    if (node.tag == QLatin1String("math-block"))
        return QStringLiteral("{$$%1$$}").arg(inner);
    if (node.tag == QLatin1String("code"))
        return QStringLiteral("`%1`").arg(inner);
    // Tag and content go in with one arg() call. With two chained calls, a %1 or %2 inside the
    // text could be taken for a placeholder.
    return QStringLiteral("<%1>%2</%1>").arg(node.tag, inner);
}

// Top-level blocks are joined without a separator, so expected texts have nothing between one
// block and the next.
QString render(const QString& text)
{
    QString out;
    for (const MdNode& node : parseMarkdown(text))
        out += compact(node);
    return out;
}

} // namespace

class TstMathSyntax : public QObject {
    Q_OBJECT

private slots:
    void syntaxes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Two dollars alone do not make a formula. The text between them here is "5 or ", which
        // has neither a subscript nor a command, while x_1 and \alpha in the next rows do count as
        // maths.
        QTest::newRow("prices stay text") << "Costs $5 or $10" << "<p>Costs $5 or $10</p>";
        QTest::newRow("dollar subscript") << "$x_1$" << "<p>{$x_1$}</p>";
        QTest::newRow("dollar command") << "a $\\alpha$ b" << "<p>a {$\\alpha$} b</p>";
        QTest::newRow("dollar blank") << "$ $" << "<p>$ $</p>";
        // The first two dollars enclose only a, which is not enough for a formula. The first stays
        // text and the second is still free to open b_1.
        QTest::newRow("dollar never spans a dollar") << "$a$b_1$" << "<p>$a{$b_1$}</p>";
        QTest::newRow("dollar never spans a line") << "$x\ny_1$" << "<p>$x\ny_1$</p>";
        QTest::newRow("nor at its edges") << "$\nx_1$ and $y_1\n$" << "<p>$\nx_1$ and $y_1\n$</p>";
        // A \( that opens no formula is left to Markdown, which reads the backslash as an escape
        // and drops it, so \(a+b\) comes out as (a+b).
        QTest::newRow("paren without structure") << "\\(a+b\\)" << "<p>(a+b)</p>";
        QTest::newRow("paren subscript") << "\\(a_1\\)" << "<p>{$a_1$}</p>";
        QTest::newRow("paren empty") << "\\(\\)" << "<p>()</p>";
        QTest::newRow("paren formulas stay apart") << "\\(a_1\\) and \\(b_2\\)" << "<p>{$a_1$} and {$b_2$}</p>";
        // The only backslash after the a belongs to the closer. Counting it as a command would
        // wrongly make \(a\) a formula.
        QTest::newRow("closer backslash is no command") << "\\(a\\) and \\(b_2\\)" << "<p>(a) and {$b_2$}</p>";
        QTest::newRow("bracket blank") << "\\[ \\] x" << "<p>[ ] x</p>";
        QTest::newRow("double dollar blank") << "$$ $$ x" << "<p>$$ $$ x</p>";
        QTest::newRow("display alone is a block") << "$$\\int_0^1 f$$" << "<p>{$$\\int_0^1 f$$}</p>";
        QTest::newRow("display in words") << "$$\\int_0^1 f$$ is one" << "<p>{$$\\int_0^1 f$$} is one</p>";
        // Line breaks at the edges of the formula are trimmed and the one inside it is kept.
        QTest::newRow("bracket over lines") << "\\[\na^2\n= b\n\\]" << "<p>{$$a^2\n= b$$}</p>";
        // A lone a is enough between square brackets, unlike between round ones. The first closer
        // ends the formula, and the second is then just an escaped bracket.
        QTest::newRow("bracket ends at first closer") << "\\[a\\] b \\]" << "<p>{$$a$$} b ]</p>";
        // The stars inside the formula are not paired as emphasis, so only the d after it is
        // emphasised.
        QTest::newRow("maths before emphasis") << "$a*b*c_1$ *d*" << "<p>{$a*b*c_1$} <em>d</em></p>";
        QTest::newRow("maths before links") << "[$x]_1$](https://e.org)" << "<p><a>{$x]_1$}</a></p>";
        QTest::newRow("escaped dollar") << "\\$x_1$" << "<p>$x_1$</p>";
        // The doubled backslash is one escaped backslash, which leaves the parenthesis after it
        // plain.
        QTest::newRow("escaped backslash before paren") << "\\\\(a_1\\\\)" << "<p>\\(a_1\\)</p>";
        QTest::newRow("not in code spans") << "`$x_1$` and `\\(a_1\\)`" << "<p>`$x_1$` and `\\(a_1\\)`</p>";
        QTest::newRow("not in code blocks") << "```\n$x_1$ \\[a\\]\n```" << "<pre>`$x_1$ \\[a\\]\n`</pre>";
        // The \( in the code span must not pair with the \) further on, or the formula would
        // swallow the end of the code span.
        QTest::newRow("code span starting inside") << "`x \\(` and \\(a_1\\)" << "<p>`x \\(` and {$a_1$}</p>";
        QTest::newRow("in a heading") << "# Area $\\pi r^2$" << "<h1>Area {$\\pi r^2$}</h1>";
        QTest::newRow("in a table cell") << "| a |\n|---|\n| $x_1$ |"
                                         << "<table><thead><tr><th>a</th></tr></thead><tbody><tr><td>{$x_1$}</td></tr></tbody></table>";
        QTest::newRow("escapes elsewhere kept") << "\\*a\\* \\[b\\]" << "<p>*a* {$$b$$}</p>";
        QTest::newRow("link with escaped parens") << "[a](https://e.org/\\(x\\)) \\(y_1\\)"
                                                  << "<p><a>a</a> {$y_1$}</p>";
    }
    void syntaxes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(render(input), expected);
    }

    void linkTargetKeepsItsParentheses()
    {
        // The matching row above shows only that the link survives. The target has to be read as
        // an attribute, with both escaped parentheses back in place.
        const std::vector<MdNode> nodes = parseMarkdown(QStringLiteral("[a](https://e.org/\\(x\\)) \\(y_1\\)"));
        QCOMPARE(nodes.at(0).children.at(0).attr(QStringLiteral("href")), QStringLiteral("https://e.org/(x)"));
    }

    void links_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("href"); // null: inert text
        QTest::newRow("https") << "[x](https://e.org/a?b=1)" << "https://e.org/a?b=1";
        // Only the scheme's spelling changes, to lower case. The bare www row further down gains
        // an http scheme instead.
        QTest::newRow("capital scheme") << "[x](HTTPS://e.org)" << "https://e.org";
        QTest::newRow("mailto") << "[x](mailto:a@e.org)" << "mailto:a@e.org";
        QTest::newRow("bare www") << "see www.e.org now" << "http://www.e.org";
        QTest::newRow("javascript") << "[x](javascript:alert(1))" << QString();
        QTest::newRow("javascript odd capitals") << "[x](JaVaScRiPt:alert(1))" << QString();
        QTest::newRow("javascript padded") << "[x]( javascript:alert(1) )" << QString();
        QTest::newRow("data") << "[x](data:text/html,<b>x</b>)" << QString();
        QTest::newRow("file") << "[x](file:///etc/passwd)" << QString();
        QTest::newRow("relative") << "[x](/a/b)" << QString();
        QTest::newRow("empty") << "[x]()" << QString();
        QTest::newRow("autolink javascript") << "<javascript:alert(1)>" << QString();
    }
    void links()
    {
        QFETCH(QString, input);
        QFETCH(QString, href);
        const std::vector<MdNode> nodes = parseMarkdown(input);
        QCOMPARE(nodes.size(), size_t(1));
        // The paragraph may hold text around the link, as in the bare www row, so its children are
        // searched for it.
        const MdNode* link = nullptr;
        for (const MdNode& child : nodes[0].children) {
            if (child.tag == QLatin1String("a"))
                link = &child;
        }
        QVERIFY(link);
        // A null and an empty QString compare equal, so a refused target passes whether href is
        // absent or empty.
        QCOMPARE(link->attr(QStringLiteral("href")), href);
        // A refused target still leaves its text readable.
        QVERIFY(!link->textContent().isEmpty());
    }

    void rawHtmlIsText()
    {
        // The script block becomes text directly at the top level, without a paragraph, while the
        // inline tag stays in the paragraph around it.
        QCOMPARE(render(QStringLiteral("<script>alert(1)</script>\n\na <b onclick=\"x\">b</b>")),
            QStringLiteral("<script>alert(1)</script><p>a <b onclick=\"x\">b</b></p>"));
    }

    void imagesAndLists()
    {
        QCOMPARE(render(QStringLiteral("![chart](a.png) ![](b.png)")), QStringLiteral("<p><img></img> <img></img></p>"));
        // The blank lines make three blocks: a paragraph with the image, a numbered list that
        // starts at 3, and a bulleted list.
        const std::vector<MdNode> nodes = parseMarkdown(QStringLiteral("![chart](a.png)\n\n3. a\n4. b\n\n- [x] done\n"));
        QCOMPARE(nodes.at(0).children.at(0).attr(QStringLiteral("alt")), QStringLiteral("chart"));
        QCOMPARE(nodes.at(1).attr(QStringLiteral("start")), QStringLiteral("3"));
        QCOMPARE(compact(nodes.at(2)), QStringLiteral("<ul><li>done</li></ul>"));
    }

    void protectionIsUndoneExactly()
    {
        // The text mixes a plain pair, an escaped backslash before a bracket, and an escaped
        // backslash directly followed by a real opener.
        const QString text = QStringLiteral("a \\(b\\) \\\\[c\\] \\\\\\(d");
        const QString shielded = protectBackslashDelimiters(text);
        // Without a visible change the round trip below would prove nothing.
        QVERIFY(shielded != text);
        QCOMPARE(restoreLiteral(shielded), text);
        // The private-use characters already in a text come back as they were, and do
        // not end a formula.
        const QString odd = QStringLiteral("\\(x_1 ") + QChar(0xE001) + QChar(0xE004) + QStringLiteral("a \\) `") + QChar(0xE002)
            + QStringLiteral("`");
        QCOMPARE(restoreLiteral(protectBackslashDelimiters(odd)), odd);
        // The private-use characters survive both in the formula and in the code span, and the
        // blank before the closer is trimmed.
        QCOMPARE(render(odd), QStringLiteral("<p>{$x_1 ") + QChar(0xE001) + QChar(0xE004) + QStringLiteral("a$} `")
                + QChar(0xE002) + QStringLiteral("`</p>"));
    }
};

QTEST_GUILESS_MAIN(TstMathSyntax)
#include "tst_math_syntax.moc"
