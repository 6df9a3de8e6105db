// Decoding of the conversation records, the chat page's title and the list's time column.
#include "core/kernel_api/kernel_api_exception.h"
#include "sessions/domain/session_summary.h"
#include "sessions/domain/session_time_label.h"
#include "sessions/domain/session_title.h"

#include <QTest>
#include <QTimeZone>

namespace {

Json parse(const char* text) { return Json::parse(text); }

// A valid summary with one member replaced (or removed when value is "-").
Json summaryWith(const char* key, const char* value)
{
    Json s = parse(R"({"sessionId":"s1","title":"T","firstPrompt":"P","lastSeenAt":"2026-03-07T09:05:00Z",
        "createdAt":"2026-03-01T00:00:00Z","messageCount":4,"channel":"app","pinned":true})");
    // "-" can serve as the removal mark because it is not valid JSON and so cannot clash with a
    // real value. Everything else is parsed as JSON, so text needs its own quotes.
    if (QByteArray(value) == "-")
        s.erase(key);
    else
        s[key] = parse(value);
    return s;
}

// Builds the record directly, without the decoder, so the title rows do not depend on fromJson.
// The fixed times only fill required fields.
SessionSummary summary(const QString& id, std::optional<QString> title, std::optional<QString> prompt,
    std::optional<QString> channel = std::nullopt)
{
    SessionSummary s;
    s.sessionId = id;
    s.title = std::move(title);
    s.firstPrompt = std::move(prompt);
    s.channel = std::move(channel);
    s.lastSeenAt = s.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    return s;
}

} // namespace

// Most checks come in pairs: a _data slot lists the rows and the slot of the same name runs once
// per row. The decoder must answer bad input with ContractException, while titles and time labels
// must always give a text to show.
class TestSessionRecords : public QObject {
    Q_OBJECT
private slots:
    // Each row changes one member of an otherwise valid summary, so a failure points to that
    // member alone.
    void summaryMembers_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("check"); // field=value read back on success

        // Replaces the title with the value it already has, which leaves the complete record as
        // the baseline.
        QTest::newRow("complete") << QByteArray("title") << QByteArray(R"("T")") << true << "title=T";
        QTest::newRow("pinned null is unpinned") << QByteArray("pinned") << QByteArray("null") << true << "pinned=false";
        // Null and absent must mean the same for optional members, but a value of the wrong type
        // must fail instead of falling back to the default.
        QTest::newRow("pinned absent is unpinned") << QByteArray("pinned") << QByteArray("-") << true << "pinned=false";
        QTest::newRow("pinned as text fails") << QByteArray("pinned") << QByteArray(R"("yes")") << false << "";
        QTest::newRow("fractional count truncates") << QByteArray("messageCount") << QByteArray("3.7") << true << "messageCount=3";
        // The JSON parser reads 1e3 as a floating-point number, so this row, like 3.7, shows that
        // a count need not arrive as an integer.
        QTest::newRow("exponent count") << QByteArray("messageCount") << QByteArray("1e3") << true << "messageCount=1000";
        QTest::newRow("count absent is zero") << QByteArray("messageCount") << QByteArray("-") << true << "messageCount=0";
        QTest::newRow("count as text fails") << QByteArray("messageCount") << QByteArray(R"("4")") << false << "";
        QTest::newRow("no lastSeenAt fails") << QByteArray("lastSeenAt") << QByteArray("-") << false << "";
        QTest::newRow("lastSeenAt number fails") << QByteArray("lastSeenAt") << QByteArray("17") << false << "";
        QTest::newRow("no createdAt fails") << QByteArray("createdAt") << QByteArray("-") << false << "";
        QTest::newRow("no sessionId fails") << QByteArray("sessionId") << QByteArray("-") << false << "";
        QTest::newRow("sessionId number fails") << QByteArray("sessionId") << QByteArray("7") << false << "";
        QTest::newRow("title absent") << QByteArray("title") << QByteArray("-") << true << "title=<none>";
        QTest::newRow("title null") << QByteArray("title") << QByteArray("null") << true << "title=<none>";
        QTest::newRow("title number fails") << QByteArray("title") << QByteArray("1") << false << "";
        QTest::newRow("firstPrompt list fails") << QByteArray("firstPrompt") << QByteArray("[]") << false << "";
        QTest::newRow("channel bool fails") << QByteArray("channel") << QByteArray("true") << false << "";
        QTest::newRow("wechat channel") << QByteArray("channel") << QByteArray(R"("wechat")") << true << "channel=wechat";
    }

    void summaryMembers()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(QString, check);
        const Json json = summaryWith(key.constData(), value.constData());
        // Failing rows stop here; their empty check column is never read.
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(ContractException, SessionSummary::fromJson(json));
            return;
        }
        const SessionSummary s = SessionSummary::fromJson(json);
        const QString field = check.section(QLatin1Char('='), 0, 0);
        const QString expected = check.section(QLatin1Char('='), 1);
        QString actual;
        if (field == QLatin1String("title"))
            actual = s.title.value_or(QStringLiteral("<none>"));
        else if (field == QLatin1String("pinned"))
            actual = s.pinned ? QStringLiteral("true") : QStringLiteral("false");
        else if (field == QLatin1String("messageCount"))
            actual = QString::number(s.messageCount);
        else if (field == QLatin1String("channel"))
            actual = s.channel.value_or(QString());
        QCOMPARE(actual, expected);
        // What it writes reads back as the same record.
        QCOMPARE(SessionSummary::fromJson(s.toJson()), s);
    }

    void listPage()
    {
        // Of the five entries, 7, "x" and null are not objects and are dropped quietly, leaving
        // "a" and "b". The times "2" and "1" pass because the decoder asks for text, not for a
        // valid date.
        const SessionListPage page = SessionListPage::fromJson(parse(R"({"items":[
            {"sessionId":"a","lastSeenAt":"2","createdAt":"1"}, 7, "x", null,
            {"sessionId":"b","lastSeenAt":"2","createdAt":"1","pinned":null}], "nextCursor":"c2"})"));
        QCOMPARE(page.items.size(), size_t(2));
        QCOMPARE(page.items[1].sessionId, QStringLiteral("b"));
        QCOMPARE(page.nextCursor, std::optional<QString>(QStringLiteral("c2")));

        // A missing "items" is an empty page, and a null cursor means there is no further page.
        const SessionListPage last = SessionListPage::fromJson(parse(R"({"nextCursor":null})"));
        QVERIFY(last.items.empty());
        QVERIFY(!last.nextCursor);

        // One summary without lastSeenAt fails the whole page.
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionListPage::fromJson(parse(R"({"items":[
            {"sessionId":"a","lastSeenAt":"2","createdAt":"1"}, {"sessionId":"b","createdAt":"1"}]})")));
        // Leniency ends at the containers: items as an object, a numeric cursor and a top-level
        // array are all refused.
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionListPage::fromJson(parse(R"({"items":{}})")));
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionListPage::fromJson(parse(R"({"nextCursor":5})")));
        QVERIFY_THROWS_EXCEPTION(ContractException, SessionListPage::fromJson(parse("[]")));
    }

    void detail()
    {
        // The detail's own members sit beside the summary's in one flat object. Here systemPrompt
        // may be null, but a model that is a number fails the whole record.
        const SessionDetail d = SessionDetail::fromJson(parse(
            R"({"sessionId":"a","lastSeenAt":"2","createdAt":"1","model":"m","systemPrompt":null})"));
        QCOMPARE(d.summary.sessionId, QStringLiteral("a"));
        QVERIFY_THROWS_EXCEPTION(ContractException,
            SessionDetail::fromJson(parse(R"({"sessionId":"a","lastSeenAt":"2","createdAt":"1","model":3})")));
    }

    void title_data()
    {
        QTest::addColumn<QString>("active"); // empty: none open
        QTest::addColumn<QString>("expected");
        QTest::newRow("no conversation open") << "" << "New conversation";
        // An id that is open but not in the list gives the app's name, unlike no open id at all,
        // which gives the new-conversation text.
        QTest::newRow("not loaded") << "zz" << "Orvane";
        QTest::newRow("trimmed title") << "titled" << "Spaced";
        // The channel is looked at first: this conversation has the title "Named", and the WeChat
        // label still replaces it.
        QTest::newRow("wechat wins over title") << "wechat" << "WeChat Channel";
        // A title of spaces counts as missing, and the prompt that takes its place is trimmed as
        // well.
        QTest::newRow("blank title falls to prompt") << "blankTitle" << "hello there";
        // The ellipsis comes on top of the 40 kept characters, so the result is 41 long. The next
        // row but one pins the limit itself: exactly 40 must pass without an ellipsis.
        QTest::newRow("41-character prompt cut to 40") << "long" << QString(40, QLatin1Char('p')) + QChar(0x2026);
        QTest::newRow("40-character prompt kept") << "exact" << QString(40, QLatin1Char('p'));
        // Each emoji takes two UTF-16 units in a QString, so 39 letters and two emoji are 41
        // characters but 43 units. The cut must keep the first emoji whole; counting units would
        // split it and leave half a surrogate pair.
        QTest::newRow("emoji counted as one") << "emoji" << QString(39, QLatin1Char('e')) + QString::fromUtf8("😀") + QChar(0x2026);
        // The title is absent and the prompt is only spaces, so the app's name is the last resort.
        QTest::newRow("nothing to show") << "empty" << "Orvane";
        QTest::newRow("first of a repeated id") << "dup" << "First";
    }

    void title()
    {
        QFETCH(QString, active);
        QFETCH(QString, expected);
        const std::vector<SessionSummary> list {
            summary("titled", "  Spaced  ", "prompt"),
            summary("wechat", "Named", "p", "wechat"),
            summary("blankTitle", "   ", "  hello there "),
            summary("long", std::nullopt, QString(40, QLatin1Char('p')) + QLatin1Char('q')),
            summary("exact", std::nullopt, QString(40, QLatin1Char('p'))),
            summary("emoji", std::nullopt, QString(39, QLatin1Char('e')) + QString::fromUtf8("😀😀")),
            summary("empty", std::nullopt, "   "),
            summary("dup", "First", std::nullopt),
            summary("dup", "Second", std::nullopt),
        };
        // Turns the table's empty text into "no id", which the function treats differently from an
        // id it cannot find.
        const std::optional<QString> id = active.isEmpty() ? std::nullopt : std::optional<QString>(active);
        QCOMPARE(resolveSessionTitle(QStringLiteral("New conversation"), id, list, QStringLiteral("WeChat Channel")), expected);
    }

    void timeLabel_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Local times are built from the same instant, so the row holds in any zone.
        const QDateTime morning(QDate(2026, 3, 7), QTime(9, 5), Qt::UTC);
        const QDateTime evening(QDate(2026, 11, 23), QTime(23, 59, 30, 250), Qt::UTC);
        // Computes the expected text from the same instant in the machine's zone: month and day
        // unpadded, hour and minute padded to two digits, seconds dropped rather than rounded. So
        // 23:59:30.250 stays at minute 59.
        const auto label = [](const QDateTime& utc) {
            const QDateTime l = utc.toLocalTime();
            return QStringLiteral("%1/%2 %3:%4").arg(l.date().month()).arg(l.date().day())
                .arg(l.time().hour(), 2, 10, QLatin1Char('0')).arg(l.time().minute(), 2, 10, QLatin1Char('0'));
        };
        QTest::newRow("utc") << "2026-03-07T09:05:00Z" << label(morning);
        QTest::newRow("milliseconds") << "2026-11-23T23:59:30.250Z" << label(evening);
        // 11:05 at +02:00 is 09:05 UTC, the same instant as the first row, so both must give the
        // same label.
        QTest::newRow("offset") << "2026-03-07T11:05:00+02:00" << label(morning);
        // Input that is not a time comes back unchanged, so the list shows the raw text instead of
        // a blank or an error.
        QTest::newRow("unparsable kept") << "yesterday" << "yesterday";
        QTest::newRow("empty kept") << "" << "";
    }

    void timeLabel()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(sessionTimeLabel(input), expected);
    }

    // Padding and the unpadded month and day, in a fixed zone.
    void timeLabelPadding()
    {
        // Changes the zone for the whole process, not just this slot. Qt Test runs slots in
        // declaration order, so the rows above have already run in the machine's own zone; a new
        // slot that depends on that zone belongs before this one.
        qputenv("TZ", "UTC");
        QCOMPARE(sessionTimeLabel(QStringLiteral("2026-03-07T09:05:00Z")), QStringLiteral("3/7 09:05"));
        // 59.999 seconds do not carry into the next minute, and midnight is written 00:00.
        QCOMPARE(sessionTimeLabel(QStringLiteral("2026-12-31T00:00:59.999Z")), QStringLiteral("12/31 00:00"));
        qputenv("TZ", "Asia/Shanghai");
        // Shanghai is eight hours ahead, so 20:30 on 31 December becomes 04:30 on 1 January. This
        // shows that the date is taken after the conversion, not from the input text.
        QCOMPARE(sessionTimeLabel(QStringLiteral("2026-12-31T20:30:00Z")), QStringLiteral("1/1 04:30"));
    }
};

// Sets up a QCoreApplication only, so the test runs without a display; code added here must not
// need QGuiApplication.
QTEST_GUILESS_MAIN(TestSessionRecords)
#include "tst_session_records.moc"
