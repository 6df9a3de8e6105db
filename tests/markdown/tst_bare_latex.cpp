/*
 * Checks how LaTeX without math delimiters is recognised, split off and wrapped in double dollars.
 * A predicate judges one block, a splitter cuts text at blank lines outside code fences, and the
 * wrapper's expected output shows both rules at work. Many rows vary one shared formula, so a
 * changed verdict points to a single rule.
 */
#include "markdown/domain/bare_latex.h"

#include <QtTest>

using namespace markdown;

class TstBareLatex : public QObject {
    Q_OBJECT

private slots:
    void looksLikeBareLatex_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<bool>("bare");
        const QString formula = QStringLiteral("\\frac{a}{b} + \\sqrt{c} = \\alpha");
        QTest::newRow("two strong commands") << formula << true;
        QTest::newRow("four prose words") << formula + QStringLiteral(" where the value is large") << false;
        // Compared with the row above, leaving out "is large" turns the verdict to true, so the
        // two rows mark the limit on prose around a formula.
        QTest::newRow("three prose words") << formula + QStringLiteral(" where the value") << true;
        QTest::newRow("one Chinese character") << formula + QStringLiteral("的") << false;
        QTest::newRow("one strong command") << QStringLiteral("\\frac{a}{b} + c = d + e") << false;
        QTest::newRow("too short") << QStringLiteral("\\alpha\\beta") << false;
        // The row above has 11 characters and this one 12, the extra one being the space, so the
        // minimum length lies between them.
        QTest::newRow("twelve characters") << QStringLiteral("\\alpha \\beta") << true;
        QTest::newRow("has double dollars") << QStringLiteral("$$") + formula << false;
        QTest::newRow("has a bracket opener") << QStringLiteral("\\[") + formula << false;
        QTest::newRow("has a paren opener") << QStringLiteral("\\(") + formula << false;
        QTest::newRow("has a fence") << QStringLiteral("```\n") + formula + QStringLiteral("\n```") << false;
        // A prose line with one inline formula and few long words stays prose.
        QTest::newRow("has a single dollar") << QStringLiteral("We minimise $f(\\theta) = \\sum \\alpha$ by it") << false;
        // Neither \int with an underscore straight after it nor \leftarrow, which starts with the
        // letters of \left, may add up to a formula here. The next row has a real \left and \right
        // and passes.
        QTest::newRow("command before subscript") << QStringLiteral("\\int_0 \\leftarrow x^2 + y^2") << false;
        QTest::newRow("left paren counts") << QStringLiteral("\\left( x \\right) + y_1 + z") << true;
    }
    void looksLikeBareLatex()
    {
        QFETCH(QString, block);
        QFETCH(bool, bare);
        QCOMPARE(markdown::looksLikeBareLatex(block), bare);
    }

    void splitKeepsFencesWhole()
    {
        const QString text = QStringLiteral("a\nb\n\n\n```\nx\n\ny\n```\n  \nc");
        // The blank line between x and y is inside the fence and does not split it, the line of
        // two spaces counts as blank, and a run of blank lines gives no empty block.
        QCOMPARE(_splitBlocksFenceAware(text),
            QStringList({ QStringLiteral("a\nb"), QStringLiteral("```\nx\n\ny\n```"), QStringLiteral("c") }));
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        const QString formula = QStringLiteral("\\frac{a}{b} + \\sqrt{c} = \\alpha");
        QTest::newRow("no backslash, byte for byte") << QStringLiteral("a\n\n\n\nb  \n   \nc\n") << QStringLiteral("a\n\n\n\nb  \n   \nc\n");
        QTest::newRow("nothing wrapped, byte for byte")
            << QStringLiteral("\\emph{x}\n\n\n\nb \\alpha\n   \nc\n") << QStringLiteral("\\emph{x}\n\n\n\nb \\alpha\n   \nc\n");
        // One wrapped block is enough for the text to be rebuilt: the formula loses its outer
        // spaces, blocks are joined by one blank line and the final newline goes. The row above
        // has backslashes but no such block, so it comes back unchanged.
        QTest::newRow("wrapped, blank runs collapse") << QStringLiteral("Intro\n\n\n  ") + formula + QStringLiteral("  \n   \n\nEnd\n")
                                                      << QStringLiteral("Intro\n\n$$\n") + formula + QStringLiteral("\n$$\n\nEnd");
        QTest::newRow("fenced formula left alone") << QStringLiteral("```\n") + formula + QStringLiteral("\n```")
                                                   << QStringLiteral("```\n") + formula + QStringLiteral("\n```");
    }
    void wrapping()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(wrapBareLatexBlocks(input), output);
    }
};

QTEST_GUILESS_MAIN(TstBareLatex)
#include "tst_bare_latex.moc"
