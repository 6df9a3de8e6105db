#include "core/json/lone_surrogates.h"

#include <QtTest>

namespace {

// The string at `pointer` as UTF-16, lone halves included.
QString textAt(const Json& value, const char* pointer)
{
    // Ordinary UTF-8 decoding would not return a half, hence the special decoder. A pointer that
    // leads nowhere, or to something other than a string, throws and so cannot pass for an empty
    // text.
    return json::textKeepingHalves(value.at(Json::json_pointer(pointer)).get_ref<const std::string&>());
}

// Together these halves make one character: 0x10000 + 0x3C * 0x400 + 0x389 = U+1F389, the 🎉 in the
// table. Apart, each is a lone surrogate.
const QChar kHigh(0xD83C);
const QChar kLow(0xDF89);
const QString kBad(QChar::ReplacementCharacter);

} // namespace

class TestLoneSurrogates : public QObject {
    Q_OBJECT

private slots:
    // An empty `keepIn` means that no member keeps its halves. The pointer picks the string to
    // compare, which need not lie in the kept member.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("keepIn"); // the top-level member that keeps its halves
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no halves") << QByteArray(R"({"a":"héllo \u00e9"})") << QByteArray("a") << QByteArray("/a")
                                   << QString::fromUtf8("héllo é");
        QTest::newRow("a pair is one character")
            << QByteArray(R"({"a":"\ud83c\udf89"})") << QByteArray("a") << QByteArray("/a") << QString::fromUtf8("🎉");
        // This row and the next read the same text and differ only in `keepIn`, so they show the
        // half kept and the half replaced.
        QTest::newRow("high half at the end, kept")
            << QByteArray(R"({"a":"x\ud83c"})") << QByteArray("a") << QByteArray("/a") << QStringLiteral("x") + kHigh;
        QTest::newRow("high half at the end, not kept")
            << QByteArray(R"({"a":"x\ud83c"})") << QByteArray() << QByteArray("/a") << QStringLiteral("x") + kBad;
        QTest::newRow("low half at the start")
            << QByteArray(R"({"a":"\udf89y"})") << QByteArray("a") << QByteArray("/a") << kLow + QStringLiteral("y");
        // A high half is completed only by a low one, so the second does not pair with the first
        // and both stay.
        QTest::newRow("two high halves")
            << QByteArray(R"({"a":"\ud83c\ud83c"})") << QByteArray("a") << QByteArray("/a") << QString(kHigh) + kHigh;
        // The escape after the half is an ordinary letter. It must be read on its own and not
        // swallowed as the second part of a pair.
        QTest::newRow("high half before another escape")
            << QByteArray(R"({"a":"\ud83c\u0041"})") << QByteArray("a") << QByteArray("/a") << kHigh + QStringLiteral("A");
        QTest::newRow("halves apart") << QByteArray(R"({"a":"\ud83cz\udf89"})") << QByteArray("a") << QByteArray("/a")
                                      << kHigh + QStringLiteral("z") + kLow;
        QTest::newRow("upper-case hex")
            << QByteArray(R"({"a":"\uD83C"})") << QByteArray("a") << QByteArray("/a") << QString(kHigh);
        // Characters that really are U+FFFD must not be taken for replaced halves: of the four
        // here, only the third comes back as the high half.
        QTest::newRow("real U+FFFD before a half, escaped and raw")
            << QByteArray("{\"a\":\"\\ufffd\xEF\xBF\xBD\\ud83c\\uFFFD\"}") << QByteArray("a") << QByteArray("/a")
            << kBad + kBad + kHigh + kBad;
        // In the JSON text the first backslash escapes the second, so what follows is the plain
        // letters ud83c and no half at all.
        QTest::newRow("an escaped backslash starts no escape")
            << QByteArray(R"({"a":"\\ud83c"})") << QByteArray("a") << QByteArray("/a") << QStringLiteral("\\ud83c");
        QTest::newRow("an escaped quote does not end the string")
            << QByteArray("{\"a\":\"\\\"\\ud83c\"}") << QByteArray("a") << QByteArray("/a") << QStringLiteral("\"") + kHigh;
        // Keys are not covered by `keepIn`, so the pointer has to spell the key with U+FFFD. The
        // value under it belongs to another member and loses its half as well.
        QTest::newRow("halves in a key are U+FFFD")
            << QByteArray(R"({"k\ud83c":"v\udf89","a":"\udf89"})") << QByteArray("a") << QByteArray("/k\xEF\xBF\xBD")
            << QStringLiteral("v") + kBad;
        QTest::newRow("the member after a key with a half")
            << QByteArray(R"({"k\ud83c":"v\udf89","a":"\udf89"})") << QByteArray("a") << QByteArray("/a") << QString(kLow);
        // The nested member has the same name as the kept one, but the name counts only at the top
        // level.
        QTest::newRow("only the top-level member keeps them")
            << QByteArray(R"({"n":{"a":"\ud83c"},"a":"x"})") << QByteArray("a") << QByteArray("/n/a") << kBad;
        // Being under the kept member is not enough: the string must be the member's own value,
        // and here it is an element of a list.
        QTest::newRow("a list under the member")
            << QByteArray(R"({"a":["\ud83c"]})") << QByteArray("a") << QByteArray("/a/0") << kBad;
        QTest::newRow("a list at the top") << QByteArray(R"(["\ud83c"])") << QByteArray("a") << QByteArray("/0") << kBad;
        // The later value replaces the first, and its half must still be kept although the name
        // was already seen.
        QTest::newRow("a repeated member: the last one counts")
            << QByteArray(R"({"a":"\ud83c","a":"b\udc00"})") << QByteArray("a") << QByteArray("/a")
            << QStringLiteral("b") + QChar(0xDC00);
        QTest::newRow("other members around")
            << QByteArray(R"({"b":"\udf89","a":"\ud83c","c":["\ud83c",{"a":"\ud83c"}]})") << QByteArray("a")
            << QByteArray("/a") << QString(kHigh);
    }

    void reading()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, keepIn);
        QFETCH(QByteArray, pointer);
        QFETCH(QString, expected);
        const std::string_view view(text.constData(), size_t(text.size()));
        // The true asks for an exception on malformed text, so a row that fails to parse cannot
        // slip through as a discarded value.
        const Json value = json::parseAllowingLoneSurrogates(view, true, std::string_view(keepIn.constData(), size_t(keepIn.size())));
        QCOMPARE(textAt(value, pointer.constData()), expected);
        // Without a member to keep, the value is plain, valid UTF-8 throughout.
        const Json plain = json::parseAllowingLoneSurrogates(view);
        // dump() throws on a string that is not valid UTF-8, so getting any text back shows that
        // no half was left in the value.
        QVERIFY(!plain.dump().empty());
    }

    // Text the reader accepts reads the same, order and number kinds included.
    void agreesWithTheReaderOnItsOwnText()
    {
        const std::string text = R"({"z":1,"a":1.0,"m":[true,null,"\ud83c\udf89 \u00e9"],"s":"ok"})";
        QCOMPARE(json::parseAllowingLoneSurrogates(text, true, "s").dump(), Json::parse(text).dump());
        // With no lone half in the text the result is empty, which tells a caller that the
        // original can be used unchanged.
        QVERIFY(!json::replaceLoneSurrogateEscapes(text));
    }

    void malformedTextStaysMalformed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("unterminated after a half") << QByteArray("{\"a\":\"\\ud83c");
        QTest::newRow("short escape") << QByteArray(R"({"a":"\ud83"})");
        QTest::newRow("not hex") << QByteArray(R"({"a":"\uZZZZ"})");
        QTest::newRow("half outside a string") << QByteArray(R"({"a":\ud83c})");
        // These bytes are a high half in three-byte form. They are refused as input even when
        // halves may be kept: only the escape is tolerated.
        QTest::newRow("raw surrogate bytes") << QByteArray("{\"a\":\"\xED\xA0\xBC\"}");
        QTest::newRow("trailing text") << QByteArray(R"({"a":"\ud83c"} x)");
        QTest::newRow("a backslash at the very end") << QByteArray("{\"a\":\"\\");
    }

    // Each text is tried in both error modes, with and without a kept member, so four calls must
    // agree that tolerating halves does not make broken JSON acceptable.
    void malformedTextStaysMalformed()
    {
        QFETCH(QByteArray, text);
        const std::string_view view(text.constData(), size_t(text.size()));
        for (const char* keep : { "", "a" }) {
            QVERIFY(json::parseAllowingLoneSurrogates(view, false, keep).is_discarded());
            QVERIFY_THROWS_EXCEPTION(Json::parse_error, json::parseAllowingLoneSurrogates(view, true, keep));
        }
    }

    void rewriteKeepsLengthAndPlace()
    {
        const std::string text = R"({"a\ud83c":"x\udf89\ud83c\udf89"})";
        const std::optional<std::string> done = json::replaceLoneSurrogateEscapes(text);
        QVERIFY(done);
        QCOMPARE(QString::fromStdString(*done), QStringLiteral(R"({"a\ufffd":"x\ufffd\ud83c\udf89"})"));
    }

    void textKeepingHalvesDecodesTheRestAsUtf8()
    {
        // D83C is 1101 100000 111100 in bits, which gives the three bytes ED A0 BC. The literal is
        // split before the b, which would otherwise be read as one more hex digit.
        QCOMPARE(json::textKeepingHalves("a\xED\xA0\xBC" "b\xED\xBE\x89"), QStringLiteral("a") + kHigh + QStringLiteral("b") + kLow);
        QCOMPARE(json::textKeepingHalves("\xE4\xB8\xAD"), QString::fromUtf8("中"));
        QCOMPARE(json::textKeepingHalves(""), QString());
        // A cut-off sequence is not a half.
        QCOMPARE(json::textKeepingHalves("\xED\xA0"), QString::fromUtf8("\xED\xA0"));
    }
};

QTEST_GUILESS_MAIN(TestLoneSurrogates)
#include "tst_lone_surrogates.moc"
