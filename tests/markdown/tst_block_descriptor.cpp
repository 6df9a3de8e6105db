/*
 * Checks the maps that describe a parsed Markdown block to the view: its kind, and the keys that
 * go with it, such as code, tex, items or rows. Most cases run Markdown text through the parser
 * and describe the first block; the table case builds its nodes by hand instead. Expected values
 * are read from the maps by string key, so renaming a key breaks these tests.
 */
#include "markdown/application/block_descriptor.h"
#include "markdown/application/code_fence.h"
#include "markdown/domain/markdown_parser.h"

#include <QtTest>

using namespace markdown;

namespace {

// Text that parses to nothing gives an empty map, whose values read as empty strings, so a test
// then fails on its comparison instead of reading a front node that is not there.
QVariantMap first(const QString& text)
{
    const std::vector<MdNode> nodes = parseMarkdown(text);
    return nodes.empty() ? QVariantMap() : describeBlock(nodes.front(), InlineStyle {});
}

} // namespace

class TstBlockDescriptor : public QObject {
    Q_OBJECT

private slots:
    void codeFenceDispatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload"); // tex or code
        QTest::newRow("python formula") << "```python\n$$x^2$$\n```" << "mathBlock" << "x^2";
        // A formula needs both delimiters around the whole content; with the closing pair absent
        // the dollars stay in the code payload.
        QTest::newRow("dollars only at start") << "```python\n$$x^2\n```" << "code" << "$$x^2";
        QTest::newRow("latex without delimiters") << "```latex\nx^2\n```" << "mathBlock" << "x^2";
        // The language alone makes the previous row a formula, but with no content to show the
        // block falls back to code.
        QTest::newRow("empty latex") << "```latex\n```" << "code" << "";
        QTest::newRow("four dollars") << "```\n$$$$\n```" << "code" << "$$$$";
        QTest::newRow("bracket formula") << "```\n\\[a_1\\]\n```" << "mathBlock" << "a_1";
        QTest::newRow("visual package any case") << "``` VisualPackage\n{}\n```" << "visual" << "{}";
        QTest::newRow("html url") << "```html-url\nhttps://x\n```" << "visual" << "https://x";
        // The fence holds "a", a line end and an empty line, so the content is "a\n\n"; one
        // newline is dropped and "a\n" remains.
        QTest::newRow("one final newline dropped") << "```\na\n\n```" << "code" << "a\n";
    }
    void codeFenceDispatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        const QVariantMap block = first(text);
        QCOMPARE(block.value(QStringLiteral("kind")).toString(), kind);
        // Formulas carry their source under "tex", the other kinds in this table under "code", so
        // the expected kind picks the key to read.
        QCOMPARE(block.value(kind == QLatin1String("mathBlock") ? QStringLiteral("tex") : QStringLiteral("code")).toString(), payload);
    }

    void displayMathOnlyWhenAlone()
    {
        QCOMPARE(first(QStringLiteral("$$\\int_0^1 f$$")).value(QStringLiteral("kind")).toString(), QStringLiteral("mathBlock"));
        // The same formula followed by words becomes part of a paragraph, since a block of its own
        // would break the sentence.
        QCOMPARE(first(QStringLiteral("$$\\int_0^1 f$$ is one")).value(QStringLiteral("kind")).toString(), QStringLiteral("paragraph"));
    }

    void listsNumberFromStart()
    {
        const QVariantList items = first(QStringLiteral("3. a\n4. b\n")).value(QStringLiteral("items")).toList();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].toMap().value(QStringLiteral("marker")).toString(), QStringLiteral("3."));
        QCOMPARE(items[1].toMap().value(QStringLiteral("marker")).toString(), QStringLiteral("4."));
    }

    void looseItemKeepsFirstParagraphOnTheMarkerLine()
    {
        const QVariantList items = first(QStringLiteral("- first\n\n  second\n- next\n")).value(QStringLiteral("items")).toList();
        const QVariantMap item = items[0].toMap();
        QVERIFY(item.value(QStringLiteral("html")).toString().contains(QLatin1String("first")));
        const QVariantList blocks = item.value(QStringLiteral("blocks")).toList();
        // The first paragraph is in the item's own html, so the nested blocks must hold the second
        // one alone; a size of 2 would mean it is shown twice.
        QCOMPARE(blocks.size(), 1);
        QVERIFY(blocks[0].toMap().value(QStringLiteral("html")).toString().contains(QLatin1String("second")));
    }

    void tablesArePaddedAndAligned()
    {
        // A pipe table has one header row and loses cells beyond the header's width, so this shape
        // cannot come from Markdown text and the nodes are put together directly.
        MdNode table = MdNode::element(QStringLiteral("table"));
        auto row = [](std::initializer_list<const char*> cells, const char* tag, const char* style, const char* align) {
            MdNode tr = MdNode::element(QStringLiteral("tr"));
            for (const char* text : cells) {
                MdNode cell = MdNode::element(QLatin1String(tag));
                cell.appendText(QLatin1String(text));
                // A null style or align leaves the attribute off the cell, which is different from
                // setting it to an empty value.
                if (style)
                    cell.setAttr(QStringLiteral("style"), QLatin1String(style));
                if (align)
                    cell.setAttr(QStringLiteral("align"), QLatin1String(align));
                tr.children.push_back(cell);
            }
            return tr;
        };
        MdNode head = MdNode::element(QStringLiteral("thead"));
        head.children = { row({ "a" }, "th", nullptr, nullptr), row({ "b" }, "th", nullptr, nullptr) };
        MdNode body = MdNode::element(QStringLiteral("tbody"));
        // The first row has a style and an align attribute that disagree, and the style must win
        // with "right". The second row is the widest and sets the column count to 4; its
        // capitalised "Center" must come out in lower case.
        body.children = { row({ "1" }, "td", "text-align: right", "center"), row({ "1", "2", "3", "4" }, "td", nullptr, "Center") };
        table.children = { head, body };
        const QVariantMap block = describeBlock(table, InlineStyle {});
        QCOMPARE(block.value(QStringLiteral("columns")).toInt(), 4);
        QCOMPARE(block.value(QStringLiteral("header")).toList().size(), 4); // two header rows merged, then padded
        const QVariantList rows = block.value(QStringLiteral("rows")).toList();
        const QVariantList firstRow = rows[0].toList();
        QCOMPARE(firstRow.size(), 4);
        QCOMPARE(firstRow[0].toMap().value(QStringLiteral("align")).toString(), QStringLiteral("right"));
        QCOMPARE(firstRow[3].toMap().value(QStringLiteral("html")).toString(), QString());
        // The first body row has one real cell, so index 3 is padding: empty html and the default
        // left alignment.
        QCOMPARE(firstRow[3].toMap().value(QStringLiteral("align")).toString(), QStringLiteral("left"));
        QCOMPARE(rows[1].toList()[2].toMap().value(QStringLiteral("align")).toString(), QStringLiteral("center"));
    }

    void emptyHeaderIsHidden()
    {
        const QVariantMap block = first(QStringLiteral("|  |  |\n|--|--|\n| a | b |\n"));
        QCOMPARE(block.value(QStringLiteral("kind")).toString(), QStringLiteral("table"));
        // Blank header cells hide the header but do not stop the block from being a table or
        // remove its body row.
        QCOMPARE(block.value(QStringLiteral("showHeader")).toBool(), false);
        QCOMPARE(block.value(QStringLiteral("rows")).toList().size(), 1);
    }

    void inlineTextIsEscaped()
    {
        const QString html = first(QStringLiteral("a <img src=x onerror=y> & [l](javascript:x) [m](https://e.org/?a=1&b=\"2\")"))
                                 .value(QStringLiteral("html"))
                                 .toString();
        // The raw tag comes out as visible text, and the link with the javascript address keeps
        // its label "l" but loses the address. The https link stays a link, with its ampersand
        // escaped and its quotes written as %22.
        QVERIFY(html.contains(QLatin1String("&lt;img src=x onerror=y&gt; &amp; l ")));
        QVERIFY(!html.contains(QLatin1String("javascript")));
        QVERIFY(html.contains(QLatin1String("<a href=\"https://e.org/?a=1&amp;b=%222%22\">")));
        // An image is replaced by its alt text, and one without alt text adds nothing between the
        // space and the closing tag.
        QVERIFY(first(QStringLiteral("![chart](a.png) ![](b.png)")).value(QStringLiteral("html")).toString().contains(QLatin1String(">chart</span> </span>")));
    }
};

QTEST_GUILESS_MAIN(TstBlockDescriptor)
#include "tst_block_descriptor.moc"
