/*
 * Checks the desktop layer's pure decisions as tables of input and expected result: the preview
 * text of an answer, whether to notify at all, escaping for markup, which command lines are
 * answered before the app starts, and where a saved window goes. Each function is called directly
 * with plain values, and the tests share no state.
 */
#include "desktop/application/startup_options.h"
#include "desktop/domain/notification_policy.h"
#include "desktop/domain/window_placement.h"

#include <QtTest>

// The decisions of the desktop layer that need neither a bus, a socket nor a window.
class TestDesktopPolicy : public QObject {
    Q_OBJECT

private slots:
    void answerPreview_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("preview");
        const QString ninetyNine(99, QLatin1Char('a'));
        const QString hundred(100, QLatin1Char('b'));
        QTest::newRow("first line only") << "Sunny today.\nMore below." << "Sunny today.";
        QTest::newRow("leading blank lines skipped") << "\n   \n  Result: 42  \nrest" << "Result: 42";
        QTest::newRow("exactly the limit stays") << hundred << hundred;
        // 101 characters become 99 plus the ellipsis, so the ellipsis counts towards the limit of
        // 100.
        QTest::newRow("one over is cut") << hundred + "c" << QString(99, QLatin1Char('b')) + QChar(0x2026);
        // 97 letters and four emoji make 101 visible characters, so two emoji and the ellipsis
        // remain. An emoji takes two UTF-16 units, so a cut at 99 units would keep just one.
        QTest::newRow("cut keeps emoji whole") << ninetyNine.left(97) + QString::fromUtf8("😀😀😀😀")
                                              << ninetyNine.left(97) + QString::fromUtf8("😀😀\u2026");
        // The first 99 characters end in a blank. It is dropped before the ellipsis is added,
        // which gives 98 + 1 = 99 characters.
        QTest::newRow("trailing blank before the cut dropped") << QString(98, QLatin1Char('d')) + "  tail end"
                                                             << QString(98, QLatin1Char('d')) + QChar(0x2026);
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank only") << " \n\t\n" << "";
    }
    void answerPreview()
    {
        QFETCH(QString, answer);
        QFETCH(QString, preview);
        const QString got = notificationPolicy::answerPreview(answer);
        QCOMPARE(got, preview);
        // Counts visible characters rather than UTF-16 units, since the limit applies to those.
        // Each step moves to the end of the next cluster, and -1 after the last one ends the loop.
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, got);
        int count = 0;
        while (clusters.toNextBoundary() != -1)
            ++count;
        QVERIFY(count <= notificationPolicy::kPreviewLimit);
    }

    void shouldNotify_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("windowActive");
        QTest::addColumn<bool>("notify");
        QTest::newRow("on, elsewhere") << true << false << true;
        QTest::newRow("on, looking") << true << true << false;
        QTest::newRow("off, elsewhere") << false << false << false;
    }
    void shouldNotify()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, windowActive);
        QFETCH(bool, notify);
        QCOMPARE(notificationPolicy::shouldNotify(enabled, windowActive), notify);
    }

    void bodyMarkupIsEscaped()
    {
        // The ampersand of the input becomes &amp; while those brought in by the escapes stay
        // single, so &lt; must not turn into &amp;lt;.
        QCOMPARE(notificationPolicy::escapeBodyMarkup("<b>x</b> & <a href=\"u\">"),
            QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &lt;a href=&quot;u&quot;&gt;"));
    }

    void earlyAnswer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("startsWith"); // empty: the app starts
        QTest::newRow("nothing") << QStringList { "orvane" } << "";
        // The prefix includes the leading 0 of the version, so this row and the next must change
        // once that number does.
        QTest::newRow("version") << QStringList { "orvane", "--version" } << "Orvane 0.";
        QTest::newRow("short version") << QStringList { "orvane", "-v" } << "Orvane 0.";
        QTest::newRow("help") << QStringList { "orvane", "--help" } << "Usage: orvane";
        QTest::newRow("help wins over version") << QStringList { "orvane", "-v", "-h" } << "Usage: orvane";
        // --server takes the next argument as its value, whatever it looks like, so no version is
        // printed and the app starts.
        QTest::newRow("server value is not an option") << QStringList { "orvane", "--server", "--version" } << "";
        // Everything after a bare -- is positional and no longer read as an option.
        QTest::newRow("after --") << QStringList { "orvane", "--", "--help" } << "";
        QTest::newRow("with other options") << QStringList { "orvane", "--server", "http://x", "--help" } << "Usage: orvane";
    }
    void earlyAnswer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, startsWith);
        // The leading :: is needed because the plain name would find this test slot instead of the
        // function under test.
        const std::optional<EarlyAnswer> answer = ::earlyAnswer(arguments);
        QCOMPARE(answer.has_value(), !startsWith.isEmpty());
        if (answer) {
            QVERIFY2(answer->text.startsWith(startsWith), qPrintable(answer->text));
            QCOMPARE(answer->exitCode, 0);
        }
    }

    void restoredPlacement_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("position"); // (-1,-1): left to the window manager
        const QRect wide(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024);
        QTest::newRow("on the screen") << QRect(100, 80, 1000, 700) << QList<QRect> { wide } << QSize(1000, 700) << QPoint(100, 80);
        QTest::newRow("on the second screen") << QRect(2000, 50, 900, 600) << QList<QRect> { wide, right } << QSize(900, 600) << QPoint(2000, 50);
        QTest::newRow("second screen gone") << QRect(2000, 50, 900, 600) << QList<QRect> { wide } << QSize(900, 600) << QPoint(-1, -1);
        // Only 1920 - 1900 = 20 by 1080 - 1060 = 20 pixels would show, too little to keep the
        // position.
        QTest::newRow("barely visible corner") << QRect(1900, 1060, 800, 600) << QList<QRect> { wide } << QSize(800, 600) << QPoint(-1, -1);
        // The lower 300 rows would be visible, but the top edge, by which a window is moved, would
        // not, so the position is dropped.
        QTest::newRow("title bar above the screen") << QRect(100, -300, 800, 600) << QList<QRect> { wide } << QSize(800, 600) << QPoint(-1, -1);
        QTest::newRow("larger than the screen now") << QRect(0, 0, 2500, 1400) << QList<QRect> { wide } << QSize(1920, 1080) << QPoint(0, 0);
        // The width is first limited to 1920. At x = 1000 the window would then end at 2920, so x
        // moves to 0; 100 + 900 fits into 1080, so y stays.
        QTest::newRow("shrunk window pulled inside") << QRect(1000, 100, 2500, 900) << QList<QRect> { wide } << QSize(1920, 900) << QPoint(0, 100);
        QTest::newRow("no screens") << QRect(10, 10, 800, 600) << QList<QRect> {} << QSize(800, 600) << QPoint(-1, -1);
    }
    void restoredPlacement()
    {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QSize, size);
        QFETCH(QPoint, position);
        const WindowPlacement placement = ::restoredPlacement(SavedWindowState { saved, true }, screens);
        QCOMPARE(placement.size, size);
        // A missing position is mapped to (-1,-1), so no row can use that point as a real expected
        // position.
        QCOMPARE(placement.position.value_or(QPoint(-1, -1)), position);
        // The maximized flag must survive in each row, even when the position is dropped or there
        // is no screen.
        QVERIFY(placement.maximized);
    }
};

QTEST_GUILESS_MAIN(TestDesktopPolicy)
#include "tst_desktop_policy.moc"
