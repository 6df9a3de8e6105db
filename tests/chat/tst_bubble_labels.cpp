/*
 * Compares the text labels of chat bubbles with exact strings: time stamps, streaming progress,
 * finished statistics, and the headers of reasoning and verification blocks. timed() builds
 * messages around the fixed moment kStart, and the functions that depend on the present take it as
 * an argument, so the real clock plays no part. A slot ending in _data fills the table whose rows
 * QtTest feeds, one at a time, to the slot named without that ending; the other slots mostly check
 * when a label must be absent.
 */
#include "chat/presentation/logic/bubble_labels.h"
#include "chat_test_support.h"

#include <QtTest>

namespace {

const QDateTime kStart(QDate(2026, 5, 20), QTime(14, 0, 0));

// A message that started streaming at kStart; ended after `endMs` unless negative.
ChatMessage timed(MessageRole role, bool streaming, const QString& text, qint64 endMs,
    std::optional<qint64> prompt = std::nullopt, std::optional<qint64> completion = std::nullopt)
{
    // The text and streaming flag go in through the initializer; the stream times and token counts
    // are set afterwards, and a count left out stays unset rather than zero.
    ChatMessage m(QStringLiteral("m"), role, { .text = text, .streaming = streaming });
    m.streamStartedAt = kStart;
    if (endMs >= 0)
        m.streamEndedAt = kStart.addMSecs(endMs);
    m.promptTokens = prompt;
    m.completionTokens = completion;
    return m;
}

using OptInt = std::optional<qint64>;

} // namespace

// QtTest stores table cells by metatype, so the optional needs this declaration to serve as a
// column and in QFETCH. It has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestBubbleLabels : public QObject {
    Q_OBJECT

private slots:
    void timestamp_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        const QDateTime now(QDate(2026, 5, 20), QTime(18, 30));
        QTest::newRow("today") << QDateTime(QDate(2026, 5, 20), QTime(9, 5)) << now << "09:05";
        QTest::newRow("today at midnight") << QDateTime(QDate(2026, 5, 20), QTime(0, 0)) << now << "00:00";
        QTest::newRow("this year") << QDateTime(QDate(2026, 3, 7), QTime(9, 5)) << now << "03-07 09:05";
        // Less than 19 hours before now, yet the date is shown: the calendar day decides, not the
        // time passed.
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 5, 19), QTime(23, 59)) << now << "05-19 23:59";
        QTest::newRow("another year") << QDateTime(QDate(2023, 3, 7), QTime(9, 5)) << now << "2023-03-07 09:05";
        QTest::newRow("same day, other year") << QDateTime(QDate(2025, 5, 20), QTime(9, 5)) << now << "2025-05-20 09:05";
        // A UTC moment is shown in local time, compared with the local date of now.
        const QDateTime utc = QDateTime(QDate(2026, 5, 20), QTime(9, 5)).toUTC();
        // The moment is built from 09:05 local time and then converted, so the expected text holds
        // in whatever zone the test runs.
        QTest::newRow("utc input") << utc << now << "09:05";
    }
    void timestamp()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(formatBubbleTimestamp(time, now), expected);
    }

    void progress_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("chars");
        QTest::addColumn<QString>("expected");
        // The expected token figures fit a third of the characters, rounded to the nearest whole:
        // 100 gives 33, 4 gives 1 and 5 gives 2.
        QTest::newRow("3 s, 100 chars") << qint64(3000) << 100 << "3s · 100 chars · ~33 tok";
        // No time and no text means no label. Either one is enough to bring it up, as the 900 ms
        // row with 4 characters and the 2999 ms row with none show.
        QTest::newRow("nothing yet") << qint64(0) << 0 << "";
        QTest::newRow("under a second, some text") << qint64(900) << 4 << "0s · 4 chars · ~1 tok";
        QTest::newRow("seconds truncated") << qint64(2999) << 0 << "2s · 0 chars · ~0 tok";
        QTest::newRow("half rounds away from zero") << qint64(1000) << 5 << "1s · 5 chars · ~2 tok";
        // A now before the start counts as 0 seconds instead of showing a negative time.
        QTest::newRow("clock set back") << qint64(-5000) << 3 << "0s · 3 chars · ~1 tok";
    }
    void progress()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, chars);
        QFETCH(QString, expected);
        const ChatMessage m = timed(MessageRole::assistant, true, QString(chars, QLatin1Char('x')), -1);
        const std::optional<QString> label = streamingProgressLabel(m, kStart.addMSecs(elapsedMs));
        // A missing label is compared as an empty string, so an empty expectation in the table
        // stands for no label.
        QCOMPARE(label.value_or(QString()), expected);
    }

    void progressNeedsAStreamingStart()
    {
        ChatMessage finished = timed(MessageRole::assistant, false, QStringLiteral("done"), 2000);
        QVERIFY(!streamingProgressLabel(finished, kStart.addSecs(5)));
        // This message is streaming but has no start time, so there is nothing to measure from;
        // the one above has a start but is no longer streaming.
        ChatMessage unstarted(QStringLiteral("m"), MessageRole::assistant, { .text = QStringLiteral("x") });
        unstarted.streaming = true;
        QVERIFY(!streamingProgressLabel(unstarted, kStart.addSecs(5)));
    }

    void stats_data()
    {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<OptInt>("prompt");
        QTest::addColumn<OptInt>("completion");
        QTest::addColumn<QString>("expected");
        // The rate is completion tokens over seconds: 120 / 12 = 10.0. Prompt tokens do not count
        // towards it, as the row with both counts shows: 10 / 4 = 2.5.
        QTest::newRow("rate") << qint64(12000) << OptInt() << OptInt(120) << "12s · 120 out · 10.0 tok/s";
        // 800 ms shows as 0s, and the rate is left out while the count stays.
        QTest::newRow("under a second: no rate") << qint64(800) << OptInt() << OptInt(50) << "0s · 50 out";
        QTest::newRow("both counts") << qint64(4000) << OptInt(300) << OptInt(10) << "4s · 300 in · 10 out · 2.5 tok/s";
        QTest::newRow("prompt only") << qint64(4000) << OptInt(300) << OptInt() << "4s · 300 in";
        QTest::newRow("no counts") << qint64(4000) << OptInt() << OptInt() << "";
    }
    void stats()
    {
        QFETCH(qint64, durationMs);
        QFETCH(OptInt, prompt);
        QFETCH(OptInt, completion);
        QFETCH(QString, expected);
        const ChatMessage m = timed(MessageRole::assistant, false, QStringLiteral("answer"), durationMs, prompt, completion);
        QCOMPARE(completedStatsLabel(m).value_or(QString()), expected);
    }

    void statsNeedAFinishedStream()
    {
        // Both messages carry token counts, so the counts cannot be why the label is absent: the
        // first is still streaming although it has an end time, the second has stopped but has no
        // end time.
        QVERIFY(!completedStatsLabel(timed(MessageRole::assistant, true, QStringLiteral("a"), 1000, 1, 2)));
        QVERIFY(!completedStatsLabel(timed(MessageRole::assistant, false, QStringLiteral("a"), -1, 1, 2)));
    }

    void clock()
    {
        const QDateTime now(QDate(2026, 5, 20), QTime(18, 0));
        ChatMessage ended = timed(MessageRole::assistant, false, QStringLiteral("a"), 65000);
        // 65 seconds after 14:00:00 is 14:01:05; the seconds are dropped, and the date too because
        // now is the same day.
        QCOMPARE(finishedClockLabel(ended, now).value_or(QString()), QStringLiteral("14:01"));
        ChatMessage loaded(QStringLiteral("l"), MessageRole::assistant,
            { .text = QStringLiteral("a"), .createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4)) });
        // Without stream times the label falls back to createdAt, here on another day of the same
        // year, so month and day appear.
        QCOMPARE(finishedClockLabel(loaded, now).value_or(QString()), QStringLiteral("01-02 03:04"));
        QVERIFY(!finishedClockLabel(ChatMessage(QStringLiteral("n"), MessageRole::system), now));
        QVERIFY(!finishedClockLabel(timed(MessageRole::assistant, true, QStringLiteral("a"), -1), now));
    }

    void reasoning_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("started");
        QTest::addColumn<OptInt>("completion");
        QTest::addColumn<QString>("expected");
        QTest::newRow("streaming without start") << true << false << OptInt() << "Reasoning  (9 chars · ~3 tok, streaming…)";
        QTest::newRow("streaming 4 s") << true << true << OptInt() << "Reasoning  (4s · 9 chars · ~3 tok, streaming…)";
        QTest::newRow("finished with stats") << false << true << OptInt(40) << "Reasoning  (4s · 40 out · 10.0 tok/s)";
        // Without token counts the finished header falls back to the character count, with neither
        // a duration nor a token estimate.
        QTest::newRow("finished without stats") << false << true << OptInt() << "Reasoning  (9 chars)";
    }
    void reasoning()
    {
        QFETCH(bool, streaming);
        QFETCH(bool, started);
        QFETCH(OptInt, completion);
        QFETCH(QString, expected);
        ChatMessage m = timed(MessageRole::thinking, streaming, QStringLiteral("pondering"), streaming ? -1 : 4000,
            std::nullopt, completion);
        if (!started)
            m.streamStartedAt.reset();
        // While streaming, the time runs up to now, and 4500 ms is cut to 4s. The finished rows
        // use the recorded 4000 ms instead, so 40 tokens give 10.0 per second.
        QCOMPARE(reasoningHeader(QStringLiteral("Reasoning"), m, kStart.addMSecs(4500)), expected);
    }

    void verification_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("deficiency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("revise with reason") << "revise" << "cites no source" << "Verified  — cites no source";
        QTest::newRow("revise without reason") << "revise" << "" << "Verified  ↻";
        QTest::newRow("pass") << "pass" << "" << "Verified  ✓";
        QTest::newRow("no verdict") << "" << "" << "Verifying…";
        // An unrecognised action reads like a missing one, even when a reason comes with it.
        QTest::newRow("unknown verdict") << "maybe" << "x" << "Verifying…";
    }
    void verification()
    {
        QFETCH(QString, action);
        QFETCH(QString, deficiency);
        QFETCH(QString, expected);
        ChatMessage m(QStringLiteral("v"), MessageRole::verify, { .text = QStringLiteral("checked") });
        // An empty action in the table leaves the verdict unset, so that row tests a missing
        // verdict and not an empty string.
        if (!action.isEmpty())
            m.verdictAction = action;
        m.verdictDeficiency = deficiency;
        QCOMPARE(verifyHeader(QStringLiteral("Verified"), QStringLiteral("Verifying"), m), expected);
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestBubbleLabels)
#include "tst_bubble_labels.moc"
