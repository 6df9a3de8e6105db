/*
 * Checks how transcript JSON becomes chat messages and how the request path for a page is built,
 * without any network traffic. The work has two stages: TranscriptPage::fromJson turns the body
 * into entries and a cursor, and TranscriptMapper turns those entries into messages. The first
 * rejects an entry with broken fields by throwing ContractException; the second leaves out entries
 * with nothing to show, but throws the same exception for a tool entry without an object. Tests of
 * the first stage go through page(), those of both through mapOne().
 */
#include "chat/data/transcript_api.h"
#include "chat/data/transcript_mapper.h"
#include "chat/domain/transcript_page.h"
#include "core/kernel_api/kernel_api_exception.h"

#include <QtTest>

namespace {

TranscriptPage page(const char* body) { return TranscriptPage::fromJson(Json::parse(body)); }

// Wraps a single entry in a page, so it passes through the real parser before it is mapped. The
// list has one message, or none if the entry is skipped. The temporary page lives until the end of
// the full expression, so its entries stay valid while toMessages runs.
ChatMessageList mapOne(const std::string& entry)
{
    return TranscriptMapper().toMessages(page(("{\"entries\":[" + entry + "]}").c_str()).entries);
}

} // namespace

class TestTranscriptMapper : public QObject {
    Q_OBJECT

private slots:
    void pageShapes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("uuids");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("entries") << R"({"entries":[{"uuid":"a","type":"user"}],"nextCursor":"n1"})" << QStringList { "a" } << "n1";
        QTest::newRow("items instead") << R"({"items":[{"uuid":"b","type":"user"}]})" << QStringList { "b" } << "";
        // A null list counts as absent, so "items" is used just as if "entries" were not there.
        QTest::newRow("entries null, items used") << R"({"entries":null,"items":[{"uuid":"c","type":"user"}]})"
                                                 << QStringList { "c" } << "";
        // Of four elements only the object is kept. Elements of another kind are dropped quietly,
        // unlike objects with missing fields, which fail the whole page.
        QTest::newRow("non-objects skipped") << R"({"entries":[1,"x",null,{"uuid":"d","type":"tool"}]})"
                                            << QStringList { "d" } << "";
        QTest::newRow("neither") << R"({"nextCursor":null})" << QStringList {} << "";
    }
    void pageShapes()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, uuids);
        QFETCH(QString, cursor);
        const TranscriptPage p = page(body.toUtf8().constData());
        QStringList got;
        for (const auto& e : p.entries)
            got << e.uuid;
        QCOMPARE(got, uuids);
        QCOMPARE(p.nextCursor.value_or(QString()), cursor);
    }

    // One bad entry fails the page as a whole. uuid and type are required; parentUuid and cwd may
    // be left out, as other tests do, but must have the right type when present.
    void malformedPagesFail_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("uuid missing") << R"({"entries":[{"type":"user"}]})";
        QTest::newRow("uuid not a string") << R"({"entries":[{"uuid":1,"type":"user"}]})";
        QTest::newRow("type missing") << R"({"entries":[{"uuid":"a"}]})";
        QTest::newRow("parentUuid of another type") << R"({"entries":[{"uuid":"a","type":"user","parentUuid":3}]})";
        QTest::newRow("cwd of another type") << R"({"entries":[{"uuid":"a","type":"user","cwd":false}]})";
        QTest::newRow("entries not a list") << R"({"entries":{"uuid":"a"}})";
        QTest::newRow("cursor not a string") << R"({"entries":[],"nextCursor":5})";
    }
    void malformedPagesFail()
    {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(ContractException, page(body.toUtf8().constData()));
    }

    void timestamps_data()
    {
        QTest::addColumn<QString>("timestamp"); // JSON text, or empty for absent
        QTest::addColumn<qint64>("ms");
        QTest::newRow("integer") << "1700000000123" << qint64(1700000000123);
        // The fraction is cut off, not rounded: .9 still gives 123 at the end and not 124.
        QTest::newRow("fraction truncated") << "1700000000123.9" << qint64(1700000000123);
        QTest::newRow("decimal string") << R"("1700000000123")" << qint64(1700000000123);
        // An unusable timestamp does not fail the page as a wrong cwd does; the message is kept
        // without a time.
        QTest::newRow("non-numeric string") << R"("yesterday")" << qint64(0);
        QTest::newRow("boolean") << "true" << qint64(0);
        QTest::newRow("absent") << "" << qint64(0);
        // Zero is treated as no timestamp and not as the start of 1970, so 0 can stand for "no
        // time expected" in the ms column.
        QTest::newRow("zero") << "0" << qint64(0);
    }
    void timestamps()
    {
        QFETCH(QString, timestamp);
        QFETCH(qint64, ms);
        // The column is pasted in as raw JSON, so string rows carry their own quotes. "0" gives
        // ,"timestamp":0 while an empty column leaves the key out altogether.
        const std::string member = timestamp.isEmpty() ? "" : ",\"timestamp\":" + timestamp.toStdString();
        const auto list = mapOne(R"({"uuid":"a","type":"user","message":"hi")" + member + "}");
        QCOMPARE(list.size(), size_t(1));
        if (ms > 0) {
            QVERIFY(list[0]->createdAt);
            QCOMPARE(list[0]->createdAt->toMSecsSinceEpoch(), ms);
            // Checked separately because the milliseconds are the same in any time zone.
            QCOMPARE(list[0]->createdAt->timeSpec(), Qt::LocalTime);
        } else {
            QVERIFY(!list[0]->createdAt);
        }
    }

    void textEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("picture"); // role:text, or empty when skipped
        QTest::newRow("string message") << R"({"uuid":"a","type":"assistant","message":"Hello"})" << "assistant:Hello";
        QTest::newRow("content string") << R"({"uuid":"a","type":"thinking","message":{"content":"hm"}})" << "thinking:hm";
        // Text blocks are joined with a line break. The image block between them adds nothing, not
        // even an empty line.
        QTest::newRow("text blocks joined")
            << R"({"uuid":"a","type":"user","message":{"content":[{"type":"text","text":"a"},{"type":"image"},{"type":"text","text":"b"}]}})"
            << "user:a\nb";
        // The number 5 is ignored rather than converted, and leaves no leading line break before
        // "ok".
        QTest::newRow("non-string text ignored")
            << R"({"uuid":"a","type":"system","message":{"content":[{"type":"text","text":5},{"type":"text","text":"ok"}]}})"
            << "system:ok";
        // An entry needs text to be shown; an attachment alone does not make a message.
        QTest::newRow("image only is skipped")
            << R"({"uuid":"a","type":"user","message":{"content":[],"attachments":[{"mime":"image/png","dataBase64":"AA=="}]}})"
            << "";
        QTest::newRow("null message skipped") << R"({"uuid":"a","type":"user","message":null})" << "";
        QTest::newRow("absent message skipped") << R"({"uuid":"a","type":"user"})" << "";
        QTest::newRow("unknown type skipped") << R"({"uuid":"a","type":"summary","message":"x"})" << "";
        // Content of an unexpected type counts as no text and skips the entry, where a wrong uuid
        // would have thrown.
        QTest::newRow("content of another type gives nothing") << R"({"uuid":"a","type":"user","message":{"content":3}})" << "";
    }
    void textEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, picture);
        const auto list = mapOne(entry.toStdString());
        // An empty expectation means the entry is skipped, so there is no first element to look at
        // and the test must stop here.
        if (picture.isEmpty()) {
            QVERIFY(list.empty());
            return;
        }
        QCOMPARE(list.size(), size_t(1));
        QCOMPARE(messageRoleName(list[0]->role) + ":" + list[0]->text, picture);
        QCOMPARE(list[0]->id, QStringLiteral("a"));
        QVERIFY(!list[0]->streaming);
    }

    void firstUsableAttachmentBecomesTheImage()
    {
        // The number is not an object and the first PNG has empty data, so the JPEG is the first
        // usable one. The PNG after it is ignored, since a message holds one image.
        const auto list = mapOne(
            R"({"uuid":"a","type":"user","message":{"content":"look","attachments":[1,{"mime":"image/png","dataBase64":""},{"mime":"image/jpeg","dataBase64":"/9j/"},{"mime":"image/png","dataBase64":"iVBO"}]}})");
        QCOMPARE(list[0]->image, std::optional<ImageAttachment>(ImageAttachment { "image/jpeg", "/9j/" }));
        QVERIFY(!mapOne(R"({"uuid":"a","type":"user","message":"no image"})")[0]->image);
    }

    void toolEntries_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("errored");
        QTest::newRow("with description") << R"({"description":"Read 3 lines","tool_use_id":"c1","toolName":"Read"})"
                                          << "Read 3 lines" << false;
        QTest::newRow("without description") << R"({"tool_use_id":"c1","toolName":"Read"})" << "Tool result" << false;
        // An empty description falls back to "Tool result" just like a missing one. The call id
        // and tool name may be absent too.
        QTest::newRow("empty description, errored") << R"({"description":"","isError":true})" << "Tool result" << true;
    }
    void toolEntries()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(bool, errored);
        // The timestamp of 5 is small but above zero, so createdAt must be set.
        const auto list = mapOne(R"({"uuid":"t","type":"tool","timestamp":5,"message":)" + message.toStdString() + "}");
        QCOMPARE(list.size(), size_t(1));
        const ChatMessage& m = *list[0];
        QCOMPARE(m.role, MessageRole::tool);
        QCOMPARE(m.text, text);
        QCOMPARE(m.toolErrored, errored);
        // A stored tool entry is already finished, so completed is simply the opposite of errored,
        // and no entry is left open.
        QCOMPARE(m.toolCompleted, !errored);
        QVERIFY(!m.toolInput);
        QVERIFY(m.createdAt);
    }

    void toolEntryCarriesItsVisual()
    {
        // The stored form spells the call id "tool_use_id" but the name "toolName". The visual
        // stays a JSON string, so "{}" is compared as text.
        const auto list = mapOne(R"({"uuid":"t","type":"tool","message":{"tool_use_id":"c9","toolName":"Chart","visualPackage":"{}"}})");
        QCOMPARE(list[0]->toolUseId, std::optional<QString>("c9"));
        QCOMPARE(list[0]->toolName, std::optional<QString>("Chart"));
        QCOMPARE(list[0]->visualPackageJson, std::optional<QString>("{}"));
    }

    void toolEntryWithoutObjectFailsTheMapping()
    {
        // A plain string is a valid message for text entries but not for tool entries. The
        // exception comes out of the mapping, so one such entry costs the whole page.
        QVERIFY_THROWS_EXCEPTION(ContractException, mapOne(R"({"uuid":"t","type":"tool","message":"done"})"));
    }

    void requestPaths_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cursor"); // empty: none
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("path");
        QTest::newRow("newest page") << "s1" << "" << "before" << "/v1/sessions/s1/transcript?limit=50&direction=before";
        // "after" is expressed by leaving the direction out. The cursor is percent-encoded: the
        // space becomes %20 and & becomes %26, or "x" would be read as a separate parameter.
        QTest::newRow("after a cursor") << "s1" << "u 9&x" << "after" << "/v1/sessions/s1/transcript?limit=50&cursor=u%209%26x";
        QTest::newRow("older with cursor") << "s1" << "c2" << "before"
                                           << "/v1/sessions/s1/transcript?limit=50&cursor=c2&direction=before";
        // The slash and the question mark in the id are encoded, so they can neither add a path
        // segment nor start the query early. Dots stay as they are.
        QTest::newRow("id stays one segment") << "../x?y" << "" << "after" << "/v1/sessions/..%2Fx%3Fy/transcript?limit=50";
    }
    void requestPaths()
    {
        QFETCH(QString, id);
        QFETCH(QString, cursor);
        QFETCH(QString, direction);
        QFETCH(QString, path);
        // An empty column is passed as no cursor at all, so the path must not contain a "cursor="
        // parameter.
        QCOMPARE(TranscriptApi::pathFor(id, cursor.isEmpty() ? std::nullopt : std::optional<QString>(cursor), direction), path);
    }
};

QTEST_GUILESS_MAIN(TestTranscriptMapper)
#include "tst_transcript_mapper.moc"
