/*
 * Checks that Markdown parsed piece by piece gives the same blocks as a full parse of the same
 * text. The main cases feed growing prefixes to one stream model and compare it with
 * parseMarkdown() after each step, so a block settled too early shows up at the exact prefix.
 * Further cases check how many leading blocks stay settled, hold the incremental bare LaTeX pass
 * against the whole one, and put a time limit on hostile nesting and unclosed markers.
 */
#include "markdown/application/bare_latex_pass.h"
#include "markdown/application/markdown_stream_model.h"
#include "markdown/domain/bare_latex.h"
#include "markdown/domain/markdown_parser.h"
#include "markdown/domain/md_json.h"
#include "markdown/markdown_samples.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace markdown;

namespace {

// Streams the text in pieces of `step` characters and compares the model's blocks with a
// full parse after every piece. Returns the first prefix length that differs, or -1.
qsizetype firstMismatch(const QString& text, int step, QByteArray* got = nullptr, QByteArray* want = nullptr)
{
    // One model lives through the whole loop, so mistakes in the state it carries from prefix to
    // prefix can show.
    MarkdownStreamModel model;
    // The bound goes one step past the end so that the full text is compared too: 10 characters in
    // steps of 7 give prefixes of 7 and 10, since left() stops at the end. An empty text runs no
    // step and returns -1.
    for (qsizetype at = step; at < text.size() + step; at += step) {
        const QString prefix = text.left(at);
        model.setText(prefix);
        const std::vector<MdNode> full = parseMarkdown(prefix);
        if (model.blocks() != full) {
            if (got)
                *got = nodesToJson(model.blocks());
            if (want)
                *want = nodesToJson(full);
            // Not `at`, which may lie beyond the end of the text on the last step.
            return prefix.size();
        }
    }
    return -1;
}

} // namespace

class TstMarkdownStream : public QObject {
    Q_OBJECT

private slots:
    void everyPrefixOfTheDemoAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        // Each prefix is parsed in full, so the cost grows roughly with the square of the length.
        // Step 1 stops inside each marker; step 7 makes several characters arrive together.
        for (const auto& sample : markdown_samples::demoAnswers()) {
            // The long answer repeats itself; coarser steps cover it.
            const std::vector<int> steps = sample.text.size() > 4000 ? std::vector<int> { 11 } : std::vector<int> { 1, 7 };
            for (int step : steps)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(sample.name).arg(step))) << sample.text << step;
        }
        const QString formula = QStringLiteral("\\frac{a}{b} + \\sqrt{c} = \\alpha");
        QTest::newRow("bare latex turns up late")
            << QStringLiteral("# T\n\nSome text.\n\n\n\n- a\n- b\n\n    code\n\n\n    more\n\n") + formula
                + QStringLiteral("\n\nAfter.\n")
            << 1;
        QTest::newRow("wrapped block still growing")
            << QStringLiteral("Intro\n\n> q\nx\n\\frac{a}{b} + \\sqrt{c} = \\alpha\n---}\nmore\n\n# End\n") << 1;
        // "\hat" then "\hatx": the second command goes away, and with it the formula's
        // opening line at the margin that had closed the list item.
        QTest::newRow("bare latex taken back in a list item")
            << QStringLiteral("- a\n\n  \\alpha + \\hatx\n\nb\n") << 1;
        // "[doc]" is plain text until its definition arrives, which then changes a paragraph two
        // blocks back.
        QTest::newRow("reference defined late") << QStringLiteral("See [doc].\n\nMore.\n\n[doc]: https://e.org\n\nEnd.\n") << 1;
        QTest::newRow("footnote") << QStringLiteral("A[^1] b.\n\nMore.\n\n[^1]: Note.\n\nEnd.\n") << 1;
        // A blank line between items makes the list loose, which changes items that looked
        // finished.
        QTest::newRow("list grows loose") << QStringLiteral("- a\n- b\n\n- c\n\npara\n\n1. x\n\n2. y\n\n> q\nlazy\n\nz\n") << 1;
        // The line of dashes turns the paragraph above it into a heading, and the delimiter row
        // turns one into a table head.
        QTest::newRow("setext and tables") << QStringLiteral("Title\n---\n\na | b\n--|--\n1 | 2\n\nx\n===\n") << 1;
        // An open fence runs to the end of the text, so the blank line inside it must not settle
        // the block.
        QTest::newRow("unclosed fence") << QStringLiteral("Intro\n\n```py\nx = 1\n\ny = 2\n```\n\nafter\n") << 1;
        QTest::newRow("math over lines") << QStringLiteral("Text\n\n$$\na_1\n\n$$\n\n\\[\nx^2\n\\]\n\ndone \\(b_1\\)\n") << 1;
    }
    void everyPrefixOfTheDemoAnswers()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        QByteArray got, want;
        const qsizetype at = firstMismatch(text, step, &got, &want);
        if (at >= 0)
            qWarning().noquote() << "prefix" << at << "\ngot:" << got << "\nwant:" << want;
        QCOMPARE(at, qsizetype(-1));
    }

    void everyGfmExampleStreamed()
    {
        const auto examples = markdown_samples::gfmExamples();
        if (examples.empty())
            QSKIP("the shared GitHub-flavoured Markdown examples are not there");
        // Failures are counted rather than stopping at the first, so one run names each example
        // that differs.
        int failed = 0;
        for (const auto& example : examples) {
            if (firstMismatch(example.text, 3) >= 0) {
                ++failed;
                qWarning().noquote() << "differs when streamed:" << example.name;
            }
        }
        QCOMPARE(failed, 0);
    }

    void settledBlocksStay()
    {
        MarkdownStreamModel model;
        model.setText(QStringLiteral("# A\n\npara one\n\npara two\n"));
        // The last paragraph can still grow, so two of the three blocks are settled.
        QCOMPARE(model.settledCount(), 2);
        // "grows" continues the last paragraph: the two settled blocks are kept and there are
        // still three in all.
        QCOMPARE(model.setText(QStringLiteral("# A\n\npara one\n\npara two\ngrows")), 2);
        QCOMPARE(model.blocks().size(), size_t(3));
        // A change before the settled part starts over.
        QCOMPARE(model.setText(QStringLiteral("# B\n\npara one")), 0);
    }

    void bareLatexPassMatchesTheWholePass()
    {
        const QString formula = QStringLiteral("\\frac{a}{b} + \\sqrt{c} = \\alpha");
        // The formula appears inside a code fence, where it is code, then on its own, then after
        // other words. One pass object sees each prefix, so the fence opens and closes while it
        // holds state.
        const QString text = QStringLiteral("Intro \\x\n\n\n```\n\n") + formula + QStringLiteral("\n\n```\n  \n") + formula
            + QStringLiteral("\n\n\nTail ") + formula + QStringLiteral("\n");
        BareLatexPass pass;
        for (qsizetype at = 1; at <= text.size(); ++at)
            QCOMPARE(pass.update(text.left(at)), wrapBareLatexBlocks(text.left(at)));
    }

    void pathologicalInputsStayBounded_data()
    {
        QTest::addColumn<QString>("text");
        // The inputs aim at deep nesting or at openers that never close, where a parser that
        // searches ahead from each opener would take quadratic time.
        QTest::newRow("nested lists") << QStringLiteral("- ").repeated(5000) + QStringLiteral("x");
        QTest::newRow("nested quotes") << QStringLiteral(">").repeated(20000) + QStringLiteral(" x");
        QTest::newRow("backticks") << QString(10000, QLatin1Char('`'));
        QTest::newRow("backtick runs") << QStringLiteral("`a ``b ").repeated(3000);
        QTest::newRow("dollars") << QString(100000, QLatin1Char('$'));
        QTest::newRow("dollar openers") << QStringLiteral("$$x ").repeated(20000);
        QTest::newRow("bracket openers") << QStringLiteral("\\[x ").repeated(20000);
        QTest::newRow("paren openers") << QStringLiteral("\\(x_1 ").repeated(20000);
        QTest::newRow("emphasis") << QStringLiteral("*a **b ").repeated(10000);
        QTest::newRow("brackets") << QStringLiteral("[").repeated(20000) + QStringLiteral("a") + QStringLiteral("](b)").repeated(20000);
        QTest::newRow("bare latex blocks") << QStringLiteral("\\alpha \\beta \\gamma x\n\n").repeated(5000);
    }
    void pathologicalInputsStayBounded()
    {
        QFETCH(QString, text);
        QElapsedTimer timer;
        timer.start();
        const std::vector<MdNode> nodes = parseMarkdown(text);
        QVERIFY(!nodes.empty());
        (void)nodesToJson(nodes);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }
};

// Nothing here needs fonts or windows, so the cases run without a GUI application.
QTEST_GUILESS_MAIN(TstMarkdownStream)
#include "tst_markdown_stream.moc"
