/*
 * Checks the depth limit put on JSON that comes from outside. The depth scan is tried alone with a
 * small limit, where the rows can be counted by hand, and then as part of parsing, where text that
 * is too deep must give its own error instead of a parse error.
 */
#include "core/json/outside_json.h"

#include <QtTest>

class TstJsonDepthLimit : public QObject {
    Q_OBJECT
private slots:
    // Depth with a limit of 3: arrays and objects count alike, string contents not.
    void nestsDeeperThan_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("tooDeep");
        QTest::newRow("scalar") << QByteArray("12") << false;
        QTest::newRow("three levels") << QByteArray("{\"a\":[{\"b\":1}]}") << false;
        // Counts as {, [, {, [ = 4, one more than the limit.
        QTest::newRow("four levels") << QByteArray("{\"a\":[{\"b\":[]}]}") << true;
        // Seven brackets open in all, but never more than three at once.
        QTest::newRow("siblings do not add up") << QByteArray("[[[1]],[[2]],{\"x\":{\"y\":3}}]") << false;
        QTest::newRow("brackets in a string") << QByteArray("[\"[[[[{{{{\"]") << false;
        QTest::newRow("escaped quote stays in the string") << QByteArray("[\"\\\"[[[[\"]") << false;
        // The two backslashes are one escaped backslash, so the next quote ends the string. The
        // outer bracket and the three after the comma then make 4 levels.
        QTest::newRow("escaped backslash ends the escape") << QByteArray("[\"\\\\\",[[[]]]]") << true;
        QTest::newRow("keys are strings too") << QByteArray("{\"[[[[\":{\"{{{{\":1}}") << false;
        // Closers with nothing open must not wrap the count round to a huge number; the three
        // openers that follow stay within the limit.
        QTest::newRow("unbalanced closers") << QByteArray("]]]]][[[") << false;
    }
    void nestsDeeperThan()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, tooDeep);
        QCOMPARE(json::nestsDeeperThan(std::string_view(text.constData(), size_t(text.size())), 3), tooDeep);
    }

    void parseOutside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("tooDeep");
        QTest::addColumn<QString>("errorStart");
        QTest::newRow("object") << QByteArray("{\"a\":[1,2.5,\"x\"]}") << true << false << QString();
        QTest::newRow("not json") << QByteArray("{oops") << false << false << QStringLiteral("[json.exception.parse_error");
        QTest::newRow("a million levels") << QByteArray(1000000, '[') + QByteArray(1000000, ']') << false << true
                                          << QStringLiteral("nested deeper than 256 levels");
        // This text is both too deep, 300 levels against 256, and never closed. The depth error
        // has to win.
        QTest::newRow("deep and broken") << QByteArray(300, '{') << false << true << QStringLiteral("nested deeper than 256 levels");
    }
    void parseOutside()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(bool, tooDeep);
        QFETCH(QString, errorStart);
        const json::ParsedJson parsed = json::parseOutside(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(parsed.ok(), ok);
        QCOMPARE(parsed.tooDeep, tooDeep);
        QCOMPARE(parsed.value.is_discarded(), !ok);
        // An empty errorStart matches any text, so this check only has force for the failing rows.
        QVERIFY2(QString::fromStdString(parsed.error).startsWith(errorStart), parsed.error.c_str());
        // Accepted text must give the same value as a plain parse. Failing rows are left out, as
        // that parse would throw on broken text.
        if (ok)
            QCOMPARE(parsed.value, Json::parse(text.toStdString()));
    }

    void limitIsInclusive()
    {
        const int limit = json::kMaxOutsideDepth;
        // Exactly the limit is still accepted; one more pair of brackets around the same text is
        // refused.
        const std::string atLimit = std::string(size_t(limit), '[') + std::string(size_t(limit), ']');
        const std::string pastLimit = '[' + atLimit + ']';
        QVERIFY(json::parseOutside(atLimit).ok());
        QVERIFY(json::parseOutside(pastLimit).tooDeep);
    }
};

QTEST_GUILESS_MAIN(TstJsonDepthLimit)
#include "tst_json_depth_limit.moc"
