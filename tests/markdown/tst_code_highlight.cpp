// Code colouring: known languages give coloured spans at the right characters,
// unknown ones stay plain, and a streaming block is recoloured at most every interval.
#include "markdown/highlight/code_highlighter.h"
#include "markdown/highlight/highlight_throttle.h"

#include <QtTest>

namespace {

// The kind of the span covering `piece` (first occurrence) exactly, or "" when none does.
QString kindOf(const std::vector<HighlightSpan>& spans, const QString& code, const QString& piece)
{
    // A piece that does not occur gives -1, which no span starting at 0 or later can cover, so the
    // result is then the empty string.
    const int at = int(code.indexOf(piece));
    for (const HighlightSpan& span : spans) {
        // The span may be wider than the piece; containing it is enough, and the first such span
        // in the list decides. In the cpp row "return" covers 31 to 37, so a span with start 31
        // and length 6 matches.
        if (span.start <= at && at + piece.size() <= span.start + span.length)
            return span.kind;
    }
    return QString();
}

} // namespace

// QtTest calls the test slots on one object, so the same highlighter serves all rows and whatever
// it keeps between calls carries over from one language to the next.
class TstCodeHighlight : public QObject {
    Q_OBJECT

    CodeHighlighter _highlighter;

private slots:
    void knownLanguagesAreColoured_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("pieces"); // piece=kind
        QTest::newRow("cpp") << QStringLiteral("cpp")
                             << QStringLiteral("#include <vector>\nint main() { return 42; } // done")
                             << QStringList { QStringLiteral("return=keyword"), QStringLiteral("int=type"),
                                    QStringLiteral("// done=comment"), QStringLiteral("42=number"),
                                    QStringLiteral("#include=meta") };
        QTest::newRow("c++ alias") << QStringLiteral("C++") << QStringLiteral("while (x) {}")
                                   << QStringList { QStringLiteral("while=keyword") };
        QTest::newRow("python") << QStringLiteral("python") << QStringLiteral("def f():\n    return 'x'  # note")
                                << QStringList { QStringLiteral("def=keyword"), QStringLiteral("'x'=string"),
                                       QStringLiteral("# note=comment") };
        QTest::newRow("bash via sh") << QStringLiteral("sh") << QStringLiteral("if true; then echo \"hi\"; fi # end")
                                     << QStringList { QStringLiteral("then=keyword"), QStringLiteral("\"hi\"=string"),
                                            QStringLiteral("# end=comment") };
        QTest::newRow("javascript via js") << QStringLiteral("js") << QStringLiteral("const x = \"s\"; // c")
                                           << QStringList { QStringLiteral("const=keyword"), QStringLiteral("\"s\"=string") };
        // Offsets count UTF-16 units of the block, not bytes of a line.
        QTest::newRow("wide characters") << QStringLiteral("cpp")
                                         << QStringLiteral("auto s = \"潮池 😀\";\nreturn 1; // 注释")
                                         << QStringList { QStringLiteral("\"潮池 😀\"=string"), QStringLiteral("return=keyword"),
                                                QStringLiteral("// 注释=comment") };
    }
    void knownLanguagesAreColoured()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QStringList, pieces);
        QVERIFY(_highlighter.knows(language));
        // The result tests false when there is no colouring, so it has to be checked before it is
        // dereferenced below. In the wide row the emoji takes two units, which puts "return" at
        // 18; counted in UTF-8 bytes it would be at 24.
        const HighlightResult spans = _highlighter.highlight(code, language);
        QVERIFY(spans);
        for (const HighlightSpan& span : *spans)
            QVERIFY(span.start >= 0 && span.length > 0 && span.start + span.length <= code.size());
        for (const QString& entry : pieces) {
            // The split is at the last equals sign, so a piece may itself contain one:
            // "a=b=keyword" would give the piece "a=b" and the kind "keyword".
            const QString piece = entry.section(QLatin1Char('='), 0, -2);
            const QString kind = entry.section(QLatin1Char('='), -1);
            QCOMPARE(kindOf(*spans, code, piece), kind);
        }
    }

    void unknownLanguagesStayPlain_data()
    {
        QTest::addColumn<QString>("language");
        // A null string is the case of a fence with no language given.
        QTest::newRow("none") << QString();
        QTest::newRow("made up") << QStringLiteral("klingon");
        QTest::newRow("path-like") << QStringLiteral("../../etc/passwd");
        QTest::newRow("spaces") << QStringLiteral("   ");
    }
    void unknownLanguagesStayPlain()
    {
        QFETCH(QString, language);
        QVERIFY(!_highlighter.knows(language));
        // An unknown language must give a result that tests false, in step with knows(), and not a
        // list of spans from a guessed language.
        QVERIFY(!_highlighter.highlight(QStringLiteral("int x = 1;"), language));
    }

    // A change inside the interval waits for its end; the changes meanwhile make one run.
    void streamingRecolourIsThrottled()
    {
        qint64 now = 0;
        QList<qint64> runs;
        QList<qint64> scheduled;
        // The throttle gets its clock and timer from the test. No real timer runs: a requested
        // delay is noted as the absolute time it would end, and the test calls fire() itself. The
        // lambdas refer to the locals above, which therefore have to be declared before the
        // throttle.
        HighlightThrottle throttle([&] { runs << now; }, [&] { return now; }, [&](qint64 delay) { scheduled << now + delay; });

        throttle.changed(); // the first change colours at once
        QCOMPARE(runs, QList<qint64> { 0 });
        // Nine changes arrive, at 10 to 90. The one at 10 asks for a delay of 90, due at 100, and
        // the other eight find a run already pending and schedule nothing.
        for (now = 10; now < 100; now += 10)
            throttle.changed();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(scheduled, QList<qint64> { 100 });
        QVERIFY(throttle.pending());

        now = 100;
        throttle.fire();
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(runs, (QList<qint64> { 0, 100 }));
        QVERIFY(!throttle.pending());

        // The last run was at 100, so this change waits for the remaining 50 and is due at 200.
        // The interval counts from the last run, not from the last change.
        now = 150; // within the interval of the last run
        throttle.changed();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(scheduled.last(), qint64(200));
        now = 200;
        throttle.fire();
        QCOMPARE(runs.last(), qint64(200));

        // The last run was 300 ago, so no wait is left and the number of scheduled timers must not
        // grow.
        now = 500; // long after: at once again, nothing scheduled
        const qsizetype timers = scheduled.size();
        throttle.changed();
        QCOMPARE(runs.last(), qint64(500));
        QCOMPARE(scheduled.size(), timers);

        now = 520;
        throttle.fire(); // a timer with nothing pending does nothing
        QCOMPARE(runs.last(), qint64(500));
        // The runs are at 0, 100, 200 and 500, with gaps of 100, 100 and 300, none of them below
        // the interval.
        for (int i = 1; i < runs.size(); ++i)
            QVERIFY(runs[i] - runs[i - 1] >= HighlightThrottle::kInterval.count());
    }
};

QTEST_GUILESS_MAIN(TstCodeHighlight)
#include "tst_code_highlight.moc"
