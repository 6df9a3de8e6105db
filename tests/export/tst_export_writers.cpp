// The Markdown and HTML writers of a conversation's export, and its file name.
#include "export/application/html_export_writer.h"
#include "export/application/html_text.h"
#include "export/application/markdown_export_writer.h"
#include "export/domain/export_file_name.h"
#include "markdown/domain/markdown_parser.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Checks the two export writers and the file name they are saved under by building small
// conversations in memory and comparing the produced text. The helpers below make messages with
// one fixed UTC time, so headings and time tags can be compared literally. Each message list is
// wrapped in a document, passed to a writer, and the result is searched for pieces that must or
// must not be there, or compared whole. The HTML tests also pass in a formula renderer, which lets
// them control what SVG the page receives.
const QDateTime kAt = QDateTime::fromMSecsSinceEpoch(1767225900000, QTimeZone::utc()); // 2026-01-01 00:05 UTC

// Ids come from a counter shared by all tests in the process, so they stay unique but depend on
// which tests ran before. No expectation may therefore contain an id.
ChatMessagePtr entry(MessageRole role, const QString& text)
{
    static int next = 0;
    return makeChatMessage(QStringLiteral("e%1").arg(++next), role, { .text = text, .createdAt = kAt });
}

// The description becomes the message text. Errored and completed are set as opposites, so a tool
// entry here is either finished or failed and never still running.
ChatMessagePtr tool(const QString& name, const QString& description, bool failed = false)
{
    auto m = entry(MessageRole::tool, description);
    m->toolName = name;
    m->toolErrored = failed;
    m->toolCompleted = !failed;
    return m;
}

ExportDocument document(ChatMessageList messages, const QString& title = QStringLiteral("Tide pools"))
{
    return ExportDocument { QStringLiteral("s1"), title, std::move(messages) };
}

// A stand-in for the TeX script: an SVG whose text is the source, so a test can see it arrived.
TexSvg fakeSvg(const QString& source, bool)
{
    TexSvg svg;
    // The box starts 700 units above the baseline and is 1000 high, so it reaches 300 below it. At
    // 1000 units to the em this gives the width 2.000em, height 1.000em and vertical-align
    // -0.300em expected by the formula test.
    svg.viewBox = QRectF(0, -700, 2000, 1000);
    // The source is escaped because it lands inside markup: a_1<b must arrive as a_1&lt;b, or the
    // title element would be broken XML.
    svg.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 -700 2000 1000\"><g><title>%1</title>"
                             "<path d=\"M0 0L10 10\"/></g></svg>")
                  .arg(escapeHtml(source));
    return svg;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills the table for the
// slot of the same name, which then runs once per row, fetching the columns by name; the column
// types must match those in QFETCH.
class TstExportWriters : public QObject {
    Q_OBJECT

private slots:
    void markdownKeepsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // a piece the file must hold as is
        QTest::newRow("inline tex") << QStringLiteral("Energy $E = mc^2$ holds.") << QStringLiteral("$E = mc^2$");
        QTest::newRow("display tex") << QStringLiteral("$$\\int_0^1 x\\,dx = \\tfrac12$$")
                                     << QStringLiteral("$$\\int_0^1 x\\,dx = \\tfrac12$$");
        QTest::newRow("bracket tex") << QStringLiteral("\\[ a^2 + b^2 \\]") << QStringLiteral("\\[ a^2 + b^2 \\]");
        QTest::newRow("code fence") << QStringLiteral("```cpp\nint main() { return 0; }\n```")
                                    << QStringLiteral("```cpp\nint main() { return 0; }\n```");
        // Markdown output keeps raw HTML exactly as typed. Escaping is the HTML writer's job and
        // is checked in htmlEscapesAndFilters.
        QTest::newRow("html stays text") << QStringLiteral("<script>alert(1)</script>")
                                         << QStringLiteral("<script>alert(1)</script>");
    }
    void markdownKeepsWhatWasWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString md = writeMarkdownExport(document({ entry(MessageRole::assistant, text) }));
        QVERIFY2(md.contains(expected), qPrintable(md));
        QVERIFY(md.contains(QStringLiteral("### Assistant · 2026-01-01 00:05 UTC")));
    }

    // Compares the whole file, so blank lines and the single final newline count too. Markdown
    // signs in the title are escaped and its line break becomes a space. Neighbouring tool entries
    // share one quote without headings of their own, and the two spaces ending the first line are
    // a hard break that keeps them on separate lines.
    void markdownLayout()
    {
        const QString md = writeMarkdownExport(document({ entry(MessageRole::user, QStringLiteral("Run it")),
            tool(QStringLiteral("Bash"), QStringLiteral("ran `make`\nand tests")),
            tool(QStringLiteral("Read"), QStringLiteral("no such file"), true),
            entry(MessageRole::assistant, QStringLiteral("Done.")) }, QStringLiteral("Build # 1\n[x]")));
        const QString expected = QStringLiteral("# Build \\# 1 \\[x\\]\n\n"
                                                "### User · 2026-01-01 00:05 UTC\n\nRun it\n\n"
                                                "> Tool `Bash`: ran \\`make\\` and tests  \n"
                                                "> Tool `Read` failed: no such file\n\n"
                                                "### Assistant · 2026-01-01 00:05 UTC\n\nDone.\n");
        QCOMPARE(md, expected);
    }

    // An entry that ends inside a code block must not pull the next one into it.
    void markdownClosesAnOpenFence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("closed");
        QTest::newRow("closed") << QStringLiteral("```\na\n```") << QStringLiteral("```\na\n```");
        // A fence closes only with at least as many ticks as opened it. Three ticks leave the
        // four-tick block open, so four are added on a new line.
        QTest::newRow("open backticks") << QStringLiteral("````py\na\n```") << QStringLiteral("````py\na\n```\n````");
        QTest::newRow("open tildes") << QStringLiteral("~~~\na") << QStringLiteral("~~~\na\n~~~");
        // Four spaces of indent make the ticks an indented code block rather than a fence, so
        // nothing may be appended; an added fence would itself open a block.
        QTest::newRow("indented is code") << QStringLiteral("    ```\na") << QStringLiteral("    ```\na");
        QTest::newRow("inline ticks") << QStringLiteral("use ``` here") << QStringLiteral("use ``` here");
    }
    void markdownClosesAnOpenFence()
    {
        QFETCH(QString, text);
        QFETCH(QString, closed);
        QCOMPARE(closeOpenFence(text), closed);
        const QString md = writeMarkdownExport(document(
            { entry(MessageRole::assistant, text), entry(MessageRole::user, QStringLiteral("next")) }));
        // Parsing the export again proves the effect and not just the added characters: with a
        // fence left open, the User heading would be read as code and no h3 would be found.
        const auto blocks = markdown::parseMarkdown(md);
        QVERIFY2(std::any_of(blocks.begin(), blocks.end(),
                     [](const markdown::MdNode& n) { return n.tag == QLatin1String("h3") && n.textContent().startsWith(QLatin1String("User")); }),
            qPrintable(md));
    }

    void htmlEscapesAndFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        QTest::newRow("raw html") << QStringLiteral("<img src=x onerror=alert(1)> & <b>")
                                  << QStringLiteral("&lt;img src=x onerror=alert(1)&gt; &amp; &lt;b&gt;")
                                  << QStringLiteral("<img");
        QTest::newRow("script") << QStringLiteral("<script>alert(1)</script>") << QStringLiteral("&lt;script&gt;")
                                << QStringLiteral("<script");
        QTest::newRow("javascript link") << QStringLiteral("[click](javascript:alert(1))")
                                         << QStringLiteral("click") << QStringLiteral("javascript:");
        QTest::newRow("data link") << QStringLiteral("[x](data:text/html,hi)") << QStringLiteral(">x<")
                                   << QStringLiteral("href=\"data:");
        // The address is made fit for an attribute in two ways: the ampersand becomes an entity
        // and the quotes are percent-encoded, so they cannot end the href early.
        QTest::newRow("web link") << QStringLiteral("[docs](https://example.com/a?b=1&c=\"2\")")
                                  << QStringLiteral("<a href=\"https://example.com/a?b=1&amp;c=%222%22\" rel=\"noopener noreferrer nofollow\">docs</a>")
                                  << QStringLiteral("c=\"2");
        QTest::newRow("image not fetched") << QStringLiteral("![a cat](https://example.com/cat.png)")
                                           << QStringLiteral("<span class=\"alt\">a cat</span>") << QStringLiteral("cat.png");
        // The code already contains an entity, and its ampersand must be escaped again. Otherwise
        // the reader would see & where the author wrote &amp;.
        QTest::newRow("code") << QStringLiteral("```html\n<a href=\"x\">&amp;</a>\n```")
                              << QStringLiteral("<code class=\"language-html\">&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;")
                              << QStringLiteral("<a href=\"x\"");
        // The language after the fence normally goes into a class attribute. This one is not a
        // usable name, so the code element must carry no class at all.
        QTest::newRow("hostile language") << QStringLiteral("```\"><script>\nx\n```") << QStringLiteral("<pre><code>")
                                          << QStringLiteral("<script");
    }
    void htmlEscapesAndFilters()
    {
        QFETCH(QString, text);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        // The absent text is looked for in the whole page, including the parts around the message.
        // That is why the data link row forbids href="data: and not just data:, which the page's
        // own content policy contains.
        const QString html = writeHtmlExport(document({ entry(MessageRole::assistant, text) }), {});
        QVERIFY2(html.contains(present), qPrintable(html));
        QVERIFY2(!html.contains(absent), qPrintable(html));
    }

    void htmlDrawsFormulasAndKeepsTexWhenRefused()
    {
        const auto doc = document({ entry(MessageRole::assistant, QStringLiteral("See \\(a_1<b\\) and\n\n$$x^2$$")) });
        const QString drawn = writeHtmlExport(doc, fakeSvg);
        QVERIFY2(drawn.contains(QStringLiteral("<svg width=\"2.000em\" height=\"1.000em\" style=\"vertical-align:-0.300em\" "
                                               "class=\"math\" role=\"img\" viewBox=\"0 -700 2000 1000\"><g><title>a_1&lt;b</title>")),
            qPrintable(drawn));
        QVERIFY(drawn.contains(QStringLiteral("<span class=\"math-block\"><svg")));
        QVERIFY(!drawn.contains(QStringLiteral("xmlns")));

        // A result with an error and no SVG makes the writer fall back to the escaped TeX source.
        // The display formula keeps its math-block wrapper either way.
        const QString refused = writeHtmlExport(doc, [](const QString&, bool) { return TexSvg { .error = QStringLiteral("bad") }; });
        QVERIFY(refused.contains(QStringLiteral("<code class=\"tex\">a_1&lt;b</code>")));
        QVERIFY(refused.contains(QStringLiteral("<span class=\"math-block\"><code class=\"tex\">x^2</code></span>")));
    }

    // Whatever the SVG holds, only drawing reaches the page.
    void htmlSvgIsReducedToDrawing()
    {
        const auto hostile = [](const QString&, bool) {
            TexSvg svg;
            svg.viewBox = QRectF(0, -500, 1000, 600);
            svg.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                     "onload=\"alert(1)\"><script>alert(2)</script><a href=\"https://evil.example\"><path d=\"M0\"/></a>"
                                     "<use xlink:href=\"#g1\"/><use href=\"https://evil.example/x.svg#a\"/>"
                                     "<foreignObject><div>hi</div></foreignObject><rect fill=\"url(https://evil.example/p)\" "
                                     "style=\"background:url(https://evil.example)\"/></svg>");
            return svg;
        };
        const QString html = writeHtmlExport(document({ entry(MessageRole::assistant, QStringLiteral("\\(x_1\\)")) }), hostile);
        // This one word covers the link, the outside use reference, the fill and the style, since
        // each address in the SVG contains it. The alert check below likewise covers both the
        // onload attribute and the script body.
        QVERIFY2(!html.contains(QStringLiteral("evil")), qPrintable(html));
        QVERIFY(!html.contains(QStringLiteral("alert")));
        QVERIFY(!html.contains(QStringLiteral("foreignObject")));
        // A reference within the same SVG must survive, as glyphs are drawn through it, but it is
        // rewritten from xlink:href to a plain href.
        QVERIFY(html.contains(QStringLiteral("<use href=\"#g1\"></use>")));
    }

    void htmlPage()
    {
        const QString html = writeHtmlExport(document({ entry(MessageRole::user, QStringLiteral("Hi")),
            tool(QStringLiteral("Bash"), QStringLiteral("ran <make>")), tool(QStringLiteral("Read"), QStringLiteral("gone"), true),
            entry(MessageRole::assistant, QStringLiteral("**Done**")) }, QStringLiteral("A </title> title")), {});
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                                             "style-src 'unsafe-inline'; img-src data:\">")));
        QVERIFY(html.contains(QStringLiteral("<title>A &lt;/title&gt; title</title>")));
        QVERIFY(html.contains(QStringLiteral("<blockquote class=\"tools\">Tool <code>Bash</code>: ran &lt;make&gt;<br>"
                                             "Tool <code>Read</code> <span class=\"failed\">failed</span>: gone</blockquote>")));
        QVERIFY(html.contains(QStringLiteral("<time datetime=\"2026-01-01T00:05:00Z\">2026-01-01 00:05 UTC</time>")));
        QVERIFY(html.contains(QStringLiteral("<p><strong>Done</strong></p>")));
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        // An ordinary web link would match this pattern too, so the conversation in this test must
        // not contain one.
        static const QRegularExpression fetches(QStringLiteral("\\b(src|href)\\s*=\\s*[\"']?(https?:|//)"));
        QVERIFY(!fetches.match(html).hasMatch());
    }

    void fileNameFromTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Tide pools") << QStringLiteral("Tide pools.md");
        QTest::newRow("separators") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << QStringLiteral("a b c d e f g h i j.md");
        // Slashes become spaces, and the dots and spaces left at the front are dropped, so no path
        // step remains.
        QTest::newRow("traversal") << QStringLiteral("../../etc/passwd") << QStringLiteral("etc passwd.md");
        QTest::newRow("controls") << QStringLiteral("one\ntwo\t\u202Eeve") << QStringLiteral("one two eve.md");
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("conversation.md");
        QTest::newRow("dots only") << QStringLiteral("...") << QStringLiteral("conversation.md");
        // Windows reserves this name for a device whatever its case or extension, so the fallback
        // name is used.
        QTest::newRow("device") << QStringLiteral("con") << QStringLiteral("conversation.md");
        QTest::newRow("chinese") << QStringLiteral("潮池笔记") << QStringLiteral("潮池笔记.md");
        // The limit of 120 applies to the title alone; the extension comes on top of it.
        QTest::newRow("long") << QString(200, QLatin1Char('x')) << QString(120, QLatin1Char('x')) + QStringLiteral(".md");
        // Counted in UTF-16 units the first emoji would end exactly at 120 and fit. The expected
        // name leaves it out, which agrees with a limit in UTF-8 bytes: 118 + 4 = 122. A character
        // that does not fit is dropped whole, never split.
        QTest::newRow("emoji at the cut") << QString(118, QLatin1Char('x')) + QStringLiteral("😀😀")
                                          << QString(118, QLatin1Char('x')) + QStringLiteral(".md");
    }
    void fileNameFromTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(exportFileName(title, ExportFormat::markdown), name);
    }
};

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstExportWriters)
#include "tst_export_writers.moc"
