/*
 * Checks the single line of text made from a session's JSON object: ID, message count, last-seen
 * time and title, split by tabs and ended by a newline. The rows give the count as raw JSON text,
 * so that unusual number spellings go through the real parser.
 */
#include "cli/session_list_line.h"

#include <QtTest>

class TstSessionListLine : public QObject {
    Q_OBJECT
private slots:
    void messageCount_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << QByteArray("12") << QStringLiteral("12");
        QTest::newRow("exponent") << QByteArray("1e3") << QStringLiteral("1000");
        // Fractions are cut toward zero, not rounded: 3.7 gives 3 and -2.9 gives -2.
        QTest::newRow("fraction") << QByteArray("3.7") << QStringLiteral("3");
        QTest::newRow("negative fraction") << QByteArray("-2.9") << QStringLiteral("-2");
        QTest::newRow("whole fraction") << QByteArray("4.0") << QStringLiteral("4");
        // Counts too large for a signed 64-bit integer stop at its maximum, 2^63 - 1, instead of
        // wrapping.
        QTest::newRow("past 64 bits") << QByteArray("1e300") << QStringLiteral("9223372036854775807");
        QTest::newRow("past 64 bits, unsigned") << QByteArray("18446744073709551615") << QStringLiteral("9223372036854775807");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("0");
        QTest::newRow("text") << QByteArray("\"7\"") << QStringLiteral("0");
    }
    void messageCount()
    {
        QFETCH(QByteArray, count);
        QFETCH(QString, shown);
        // In the raw string \n is a JSON escape, so the title holds a real newline. It must come
        // out as a space, or one session would take two lines.
        const Json item = Json::parse(
            R"({"sessionId":"s1","title":"Trip\nplans","lastSeenAt":"2026-01-02T03:04:05Z","messageCount":)" + count.toStdString() + "}");
        QCOMPARE(sessionListLine(item), QStringLiteral("s1\t%1\t2026-01-02T03:04:05Z\tTrip plans\n").arg(shown));
    }

    void missingCountAndTitle()
    {
        // With no title the first prompt takes its place, and an absent count shows as 0.
        const Json item = Json::parse(R"({"sessionId":"s2","firstPrompt":"hello","lastSeenAt":"t"})");
        QCOMPARE(sessionListLine(item), QStringLiteral("s2\t0\tt\thello\n"));
    }
};

QTEST_GUILESS_MAIN(TstSessionListLine)
#include "tst_session_list_line.moc"
