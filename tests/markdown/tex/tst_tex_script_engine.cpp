// The TeX script in its engine: errors as text, outputs the SVG renderer can draw,
// no state carried from one formula to the next, and no slowdown or growth over
// thousands of calls.
#include "markdown/tex/tex_script_engine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJSEngine>
#include <QtTest>

namespace {

// Resident memory in KiB.
qint64 residentKiB()
{
    // The second field counts resident pages, taken as 4 KiB each: 5000 pages give 20000 KiB.
    // Where the file cannot be read the result is 0, and a growth computed from two such readings
    // is 0 as well.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4 : 0;
}

} // namespace

// All tests share one engine, loaded once in initTestCase(). Calls to render() return their result
// directly, so there is nothing to wait for, and whatever one formula leaves behind in the engine
// can show up in a later test.
class TstTexScriptEngine : public QObject {
    Q_OBJECT
    TexScriptEngine _script;

private slots:
    void initTestCase()
    {
        QElapsedTimer timer;
        timer.start();
        // Loading must succeed before any render(); a failure here makes the test program skip the
        // remaining tests.
        QVERIFY2(_script.load(), qPrintable(_script.loadError()));
        qInfo("bundle evaluated in %lld ms", static_cast<long long>(timer.elapsed()));
    }

    void errorsComeBackAsText_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        QTest::newRow("undefined") << "x + \\foo" << "Undefined control sequence \\foo";
        QTest::newRow("open brace") << "\\frac{a}{b" << "Missing close brace";
        QTest::newRow("extra close") << "a}" << "Extra close brace or missing open brace";
        QTest::newRow("environment") << "\\begin{matrix} a" << "Missing \\end{matrix}";
    }
    void errorsComeBackAsText()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        const TexSvg svg = _script.render(source, false);
        QVERIFY(!svg.ok());
        QVERIFY2(svg.error.contains(error), qPrintable(svg.error));
    }

    // The SVG renderer drops a nested <svg> and everything after it.
    void outputsHoldNoNestedSvg_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("tall parentheses") << "\\left(\\begin{matrix}1\\\\2\\\\3\\\\4\\\\5\\end{matrix}\\right)";
        QTest::newRow("bmatrix") << "\\begin{bmatrix}a&b\\\\c&d\\\\e&f\\end{bmatrix}";
        QTest::newRow("long arrow") << "A \\xrightarrow{\\text{a long label over it}} B";
        QTest::newRow("brace") << "\\underbrace{a+b+c+d+e+f}_{n}";
        QTest::newRow("tag") << "E = mc^2 \\tag{1}";
        QTest::newRow("tag in align") << "\\begin{align} a &= b \\tag{2} \\\\ c &= d \\end{align}";
        QTest::newRow("cases") << "f(x)=\\begin{cases}1 & x>0\\\\0 & \\text{otherwise}\\end{cases}";
    }
    void outputsHoldNoNestedSvg()
    {
        QFETCH(QString, source);
        const TexSvg svg = _script.render(source, true);
        QVERIFY2(svg.ok(), qPrintable(svg.error));
        QVERIFY(svg.svg.startsWith(QLatin1String("<svg")));
        // The search starts at index 1 to pass over the outer tag at 0; -1 then means there is no
        // second one.
        QCOMPARE(svg.svg.indexOf(QLatin1String("<svg"), 1), -1);
        // A zero stroke width is a hairline there, round every glyph.
        QVERIFY(!svg.svg.contains(QLatin1String("stroke-width=\"0\"")));
    }

    void tagIsDrawnInline()
    {
        const TexSvg plain = _script.render(QStringLiteral("E = mc^2"), true);
        const TexSvg tagged = _script.render(QStringLiteral("E = mc^2 \\tag{7}"), true);
        QVERIFY(plain.ok() && tagged.ok());
        // The tag must widen the formula's own viewBox by more than 1000 units, which shows that
        // it is laid out beside the formula in the same drawing.
        QVERIFY(tagged.viewBox.width() > plain.viewBox.width() + 1000);
    }

    // Rules of arrays get their width from a style sheet the SVG renderer never sees.
    void tableRulesCarryTheirWidth()
    {
        const TexSvg svg = _script.render(QStringLiteral("\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}"), true);
        QVERIFY2(svg.ok(), qPrintable(svg.error));
        static const QRegularExpression line(QStringLiteral("<line [^>]*stroke-width=\"70\""));
        // One line is the vertical rule from the column format, the other comes from \hline.
        QCOMPARE(svg.svg.count(line), 2);
    }

    void definitionsDoNotOutliveTheirFormula()
    {
        // Three different ways to define a name, each used at once to show that the definition
        // works within its own formula.
        QVERIFY(_script.render(QStringLiteral("\\newcommand{\\myop}{x^2} \\myop"), false).ok());
        QVERIFY(_script.render(QStringLiteral("\\DeclareMathOperator{\\myrank}{rank} \\myrank A"), false).ok());
        QVERIFY(_script.render(QStringLiteral("\\def\\mydef{y} \\mydef"), false).ok());
        // Labels too: the second formula would find its label taken.
        for (int i = 0; i < 2; ++i) {
            const TexSvg labelled = _script.render(QStringLiteral("a = b \\label{eq:first}"), true);
            QVERIFY2(labelled.ok(), qPrintable(labelled.error));
        }
        // Each name must be unknown again; it is also passed as the failure message, to tell which
        // definition survived.
        for (const char* name : { "\\myop", "\\myrank", "\\mydef" }) {
            const TexSvg later = _script.render(QString::fromLatin1(name), false);
            QVERIFY2(later.error.contains(QLatin1String("Undefined control sequence")), name);
        }
    }

    // Calls stay flat and memory stays put: prototype writes in the engine and the
    // per-formula state of tags and text mode each broke this.
    void manyCallsStayFlat()
    {
#ifdef ORVANE_SANITIZED_BUILD
        QSKIP("The sanitizer's quarantine holds freed memory, and the loop takes long there.");
#endif
        const int calls = 2000;
        const int window = 200;
        auto formula = [](int i) {
            // The changing subscript makes each source different, and \text takes every call
            // through text mode.
            return QStringLiteral("x_{%1} + \\text{a}").arg(i);
        };
        // Warm-up calls let the engine make its first allocations before memory is measured.
        // Garbage is collected before both readings, so that only memory still held counts as
        // growth.
        for (int i = 0; i < 50; ++i)
            QVERIFY(_script.render(formula(i), i % 2).ok());
        _script.engine()->collectGarbage();
        const qint64 memoryBefore = residentKiB();
        qint64 firstMs = 0;
        qint64 lastMs = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i) {
            // Here calls 0 to 199 are done, which gives the first window's time.
            if (i == window)
                firstMs = timer.elapsed();
            // Restarted at call 1800, the timer covers just the last 200 calls.
            if (i == calls - window)
                timer.restart();
            const TexSvg svg = _script.render(formula(i), i % 2);
            QVERIFY2(svg.ok(), qPrintable(svg.error));
        }
        lastMs = timer.elapsed();
        _script.engine()->collectGarbage();
        const qint64 growthKiB = residentKiB() - memoryBefore;
        qInfo("first %d calls %lld ms, last %d calls %lld ms, memory growth %lld KiB", window,
            static_cast<long long>(firstMs), window, static_cast<long long>(lastMs), static_cast<long long>(growthKiB));
        // The fixed 200 ms absorb noise when the times are short: a first window of 400 ms allows
        // the last one up to 1400 ms.
        QVERIFY2(lastMs < 3 * firstMs + 200, "the engine slows down call after call");
        // The bound of 24 MiB comes to about 12 KiB for each of the 2000 calls.
        QVERIFY2(growthKiB < 24 * 1024, "memory grows call after call");
    }
};

// The script's output is SVG text and nothing is painted, so no GUI application is needed.
QTEST_GUILESS_MAIN(TstTexScriptEngine)
#include "tst_tex_script_engine.moc"
