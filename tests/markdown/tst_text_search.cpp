// Where find's query sits in a drawn text: folded like find counts it, with the
// ranges pointing back into the text as drawn.
#include "markdown/domain/text_search.h"

#include <QtTest>

class TstTextSearch : public QObject {
    Q_OBJECT
private slots:
    void ranges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected"); // "start+length" per range

        QTest::newRow("case") << "Apple and apple" << "APPLE" << "0+5 10+5";
        QTest::newRow("query trimmed") << "an apple" << " apple " << "3+5";
        QTest::newRow("no overlap") << "aaaa" << "aa" << "0+2 2+2";
        QTest::newRow("accent in text") << "un café noir" << "cafe" << "3+4";
        QTest::newRow("accent in query") << "cafe" << "café" << "0+4";
        // e + combining acute: the match ends at the e, drawn with its mark.
        QTest::newRow("decomposed text") << QStringLiteral("cafe\u0301!") << "cafe" << "0+4";
        // One drawn character that folds to two: the match is that one character.
        QTest::newRow("ligature") << QStringLiteral("a \uFB01le") << "file" << "2+3";
        QTest::newRow("full width") << QStringLiteral("\uFF21\uFF22 ab") << "ab" << "0+2 3+2";
        QTest::newRow("after a surrogate pair") << QStringLiteral("\U0001F600 apple") << "apple" << "3+5";
        QTest::newRow("Chinese") << QStringLiteral("我喜欢苹果和苹果汁") << QStringLiteral("苹果") << "3+2 6+2";
        QTest::newRow("empty query") << "apple" << "  " << "";
        QTest::newRow("absent") << "apple" << "pear" << "";
    }
    void ranges()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QStringList got;
        for (const TextRange& r : findOccurrences(text, query))
            got << QStringLiteral("%1+%2").arg(r.start).arg(r.length);
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }
};

QTEST_GUILESS_MAIN(TstTextSearch)
#include "tst_text_search.moc"
