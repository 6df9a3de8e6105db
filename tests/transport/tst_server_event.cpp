/*
 * Checks how JSON frames from the server become ServerEvent values, and what happens to frames
 * that break the member rules. QtTest runs each slot ending in _data first, then the slot of the
 * same name once per row. Table rows pair a frame with the event it must give, and checkDecoded
 * compares the two; an empty optional stands for a frame that gives no event. The later slots
 * cover the exception raised by ServerEvent::fromJson, the nesting limit, lone surrogate escapes,
 * the session id lookup and the JSON written for an MCP status.
 */
#include "transport/domain/server_event.h"

#include "core/json/json_depth_limit.h"

#include <QtTest>

using MaybeEvent = std::optional<ServerEvent>;
// QTest keeps table cells as meta-type values, so addColumn and QFETCH need this declaration for
// the optional. It must stay at global scope, ahead of the first use in a test table.
Q_DECLARE_METATYPE(MaybeEvent)

namespace {

// Expected members are built by parsing, so the tables compare JSON values rather than their
// spelling.
Json obj(const char* text) { return Json::parse(text); }

// Gives only the zero-based position of the held alternative, so two events of one type with
// different members read the same. A failure message therefore needs the frame beside it.
QString describe(const MaybeEvent& e)
{
    return e ? QStringLiteral("event #%1").arg(e->index()) : QStringLiteral("nothing");
}

} // namespace

// The helper below is outside the slots section, so QtTest does not run it as a test of its own,
// where it would have no table to fetch from.
class TestServerEvent : public QObject {
    Q_OBJECT

    void checkDecoded()
    {
        // QFETCH finds a column by the variable's name and type. A data slot whose test calls this
        // helper must declare "frame" as QByteArray and "expected" as MaybeEvent.
        QFETCH(QByteArray, frame);
        QFETCH(MaybeEvent, expected);
        const MaybeEvent decoded = decodeServerEvent(QString::fromUtf8(frame));
        // A failure returns from this helper only, not from the slot that called it, so
        // loneSurrogateHalves still goes on to its second check.
        QVERIFY2(decoded == expected, qPrintable(describe(decoded) + " for " + frame));
    }

private slots:
    // One well-formed frame of every listed type, with every kept member.
    void decodesEveryType_data()
    {
        QTest::addColumn<QByteArray>("frame");
        // The cell type must match the column type exactly, which is why each expected event is
        // wrapped in MaybeEvent instead of being streamed as its own struct.
        QTest::addColumn<MaybeEvent>("expected");

        // The expected value holds the session id alone. tenantId and principal are checked but
        // not kept, as the "validated-only" rows of memberRules show.
        QTest::newRow("auth_ack") << QByteArray(R"({"type":"auth_ack","tenantId":"t","principal":"p","sessionId":"s"})")
                                  << MaybeEvent(AuthAck { "s" });
        QTest::newRow("auth_ack minimal") << QByteArray(R"({"type":"auth_ack","tenantId":"t"})")
                                          << MaybeEvent(AuthAck { std::nullopt });
        QTest::newRow("session_ready") << QByteArray(R"({"type":"session_ready","sessionId":"s"})")
                                       << MaybeEvent(SessionReady { "s" });
        // Inside the raw literal \n is a JSON escape of two characters; in the expected literal it
        // is a real line feed. The row thus covers unescaping along with non-ASCII text.
        QTest::newRow("content_delta") << QByteArray(R"({"type":"content_delta","sessionId":"s","delta":"你好 \n"})")
                                       << MaybeEvent(ContentDelta { "s", QStringLiteral("你好 \n") });
        QTest::newRow("thinking_delta") << QByteArray(R"({"type":"thinking_delta","sessionId":"s","delta":"hm"})")
                                        << MaybeEvent(ThinkingDelta { "s", "hm" });
        QTest::newRow("verify_delta") << QByteArray(R"({"type":"verify_delta","sessionId":"s","delta":"ok"})")
                                      << MaybeEvent(VerifyDelta { "s", "ok" });
        QTest::newRow("verify_verdict")
            << QByteArray(R"({"type":"verify_verdict","sessionId":"s","action":"revise","deficiency":"short"})")
            << MaybeEvent(VerifyVerdict { "s", "revise", "short" });
        // A member the event does not know, here "extra", is ignored and does not drop the frame.
        QTest::newRow("answer_replace") << QByteArray(R"({"type":"answer_replace","sessionId":"s","extra":[1]})")
                                        << MaybeEvent(AnswerReplace { "s" });
        QTest::newRow("message_stop")
            << QByteArray(R"({"type":"message_stop","sessionId":"s","stopReason":"cancelled","promptTokens":12,"completionTokens":30})")
            << MaybeEvent(MessageStop { "s", QString("cancelled"), 12, 30 });
        // Only message, code and sessionId reach the event. The other members still matter: a
        // wrong type in retryAfterMs, limit, used or resetAt drops the frame, as memberRules
        // shows.
        QTest::newRow("error full")
            << QByteArray(R"({"type":"error","message":"slow down","code":"rate_limited","sessionId":"s","kind":"quota","retryAfterMs":1500,"used":10,"limit":10,"resetAt":"2024-01-01T00:00:00Z"})")
            << MaybeEvent(ErrorEvent { "slow down", QString("rate_limited"), QString("s") });
        QTest::newRow("tool_call")
            << QByteArray(R"({"type":"tool_call","sessionId":"s","toolUseId":"u1","toolName":"grep","input":{"q":"x","n":[1,2]}})")
            << MaybeEvent(ToolCall { "s", "u1", "grep", obj(R"({"q":"x","n":[1,2]})") });
        // content is kept as a JSON value of whatever shape arrives, while visualPackage is a
        // string that happens to hold JSON and stays unparsed text.
        QTest::newRow("tool_result")
            << QByteArray(R"({"type":"tool_result","sessionId":"s","toolUseId":"u1","toolName":"grep","description":"2 hits","content":[{"a":1}],"isError":true,"visualPackage":"{}"})")
            << MaybeEvent(ToolResult { "s", "u1", QString("grep"), QString("2 hits"), obj(R"([{"a":1}])"), true, QString("{}") });
        QTest::newRow("permission_request")
            << QByteArray(R"({"type":"permission_request","sessionId":"s","requestId":"r","toolName":"bash","input":{"cmd":"ls"},"agentId":"sub"})")
            << MaybeEvent(PermissionRequest { "s", "r", "bash", obj(R"({"cmd":"ls"})"), QString("sub") });
        QTest::newRow("question_request")
            << QByteArray(R"({"type":"question_request","sessionId":"s","requestId":"r","questions":[{"question":"Which?","options":[{"label":"A"}]}]})")
            << MaybeEvent(QuestionRequest { "s", "r", { obj(R"({"question":"Which?","options":[{"label":"A"}]})") } });
        QTest::newRow("todo_update")
            << QByteArray(R"({"type":"todo_update","sessionId":"s","todos":[{"content":"a","status":"completed"}]})")
            << MaybeEvent(TodoUpdate { "s", { obj(R"({"content":"a","status":"completed"})") } });
        // messageCount and deltaFromUuid leave no trace in the event, so it equals one decoded
        // from a frame with a different count.
        QTest::newRow("session_resumed")
            << QByteArray(R"({"type":"session_resumed","sessionId":"s","messageCount":4,"deltaFromUuid":"e9"})")
            << MaybeEvent(SessionResumed { "s" });
        QTest::newRow("tenant_event")
            << QByteArray(R"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t","rowId":"row","sessionId":"s","op":"INSERT"})")
            << MaybeEvent(TenantEvent { "transcript_appended", "row", QString("s"), "INSERT" });
        QTest::newRow("permission_resolved")
            << QByteArray(R"({"type":"permission_resolved","sessionId":"s","requestId":"r","decision":"allow","source":"web"})")
            << MaybeEvent(PermissionResolved { "s", "r", "allow", "web" });
        QTest::newRow("mcp_status")
            << QByteArray(R"({"type":"mcp_status","sessionId":"s","server":"files","status":"failed","error":"boom"})")
            << MaybeEvent(McpStatusEvent { "s", "files", "failed", QString("boom") });
        QTest::newRow("scheduled_task_completed")
            << QByteArray(R"({"type":"scheduled_task_completed","taskId":"k","description":"daily","sessionId":"s","status":"ok","replyText":"done"})")
            << MaybeEvent(ScheduledTaskCompletedEvent { "daily", QString("s"), "ok", QString("done") });
        // The kept text comes from qrcodeImgContent, not from qrcode; the two values differ so
        // that a mix-up shows.
        QTest::newRow("wechat_qrcode_ready")
            << QByteArray(R"({"type":"wechat_qrcode_ready","qrcode":"q","qrcodeImgContent":"qr-payload-42"})")
            << MaybeEvent(WechatQrcodeReadyEvent { "qr-payload-42" });
        QTest::newRow("wechat_connection_status")
            << QByteArray(R"({"type":"wechat_connection_status","connected":false,"status":"scanning"})")
            << MaybeEvent(WechatConnectionStatusEvent { "scanning" });
        QTest::newRow("wechat_config")
            << QByteArray(R"({"type":"wechat_config","botId":"b","allowlist":"","enabled":true,"ownerFromUserId":"o"})")
            << MaybeEvent(WechatConfigEvent { "b" });
        // sessionId is a number here, which would drop a session_ready frame. An unlisted type
        // still decodes, because its members are not held to the rules of the known events.
        QTest::newRow("unlisted type") << QByteArray(R"({"type":"brand_new","sessionId":7})")
                                       << MaybeEvent(UnknownServerEvent {});
    }

    void decodesEveryType() { checkDecoded(); }

    // The member rules at their edges: defaults, numbers, wrong types, mixed lists.
    void memberRules_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<MaybeEvent>("expected");
        // A default-constructed optional is empty, so this is the expected value of a refused
        // frame.
        const MaybeEvent dropped;

        QTest::newRow("required string missing") << QByteArray(R"({"type":"content_delta","sessionId":"s"})") << dropped;
        // A null counts as missing for a required string. Compare "error null message" below,
        // where the member has a default and null selects it.
        QTest::newRow("required string null") << QByteArray(R"({"type":"content_delta","sessionId":null,"delta":"x"})")
                                              << dropped;
        QTest::newRow("required string as number")
            << QByteArray(R"({"type":"session_ready","sessionId":5})") << dropped;
        // An empty string is a present value; only a missing, null or wrongly typed delta refuses
        // the frame.
        QTest::newRow("empty delta kept") << QByteArray(R"({"type":"content_delta","sessionId":"s","delta":""})")
                                          << MaybeEvent(ContentDelta { "s", "" });

        // Token counts are cut toward zero, not rounded or floored: 12.9 gives 12 and -3.7 gives
        // -3. The absent stopReason stays nullopt.
        QTest::newRow("fraction truncated") << QByteArray(R"({"type":"message_stop","sessionId":"s","promptTokens":12.9,"completionTokens":-3.7})")
                                            << MaybeEvent(MessageStop { "s", std::nullopt, 12, -3 });
        QTest::newRow("number as int null") << QByteArray(R"({"type":"message_stop","sessionId":"s","promptTokens":null})")
                                            << MaybeEvent(MessageStop { "s", std::nullopt, std::nullopt, std::nullopt });
        // Both numbers lie above the largest qint64, 9223372036854775807, and are clamped to it.
        // 18446744073709551615 is 2^64 - 1, so it fits an unsigned 64-bit integer but not the
        // signed field.
        QTest::newRow("number as int saturates")
            << QByteArray(R"({"type":"message_stop","sessionId":"s","promptTokens":1e300,"completionTokens":18446744073709551615})")
            << MaybeEvent(MessageStop { "s", std::nullopt, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() });
        // Tolerance for token counts covers numbers of any form, not text: "12" is not converted,
        // and the whole frame is lost.
        QTest::newRow("digits string for number") << QByteArray(R"({"type":"message_stop","sessionId":"s","promptTokens":"12"})")
                                                  << dropped;
        QTest::newRow("optional string wrong type")
            << QByteArray(R"({"type":"message_stop","sessionId":"s","stopReason":false})") << dropped;

        // An error needs nothing but its type. The message falls back to an empty string, while
        // code and sessionId stay nullopt.
        QTest::newRow("error bare") << QByteArray(R"({"type":"error"})")
                                    << MaybeEvent(ErrorEvent { "", std::nullopt, std::nullopt });
        QTest::newRow("error null message") << QByteArray(R"({"type":"error","message":null,"code":"x"})")
                                            << MaybeEvent(ErrorEvent { "", QString("x"), std::nullopt });
        QTest::newRow("int given a fraction") << QByteArray(R"({"type":"error","retryAfterMs":1.5})") << dropped;
        // The integer members of an error are stricter than the token counts: even a whole value
        // written as 2.0 is refused, where message_stop would accept a fraction and cut it.
        QTest::newRow("int given 2.0") << QByteArray(R"({"type":"error","limit":2.0})") << dropped;
        // The same number that message_stop clamps refuses the frame here. Sharing one number
        // reader between the two events would break one of these rows.
        QTest::newRow("int past 64 bits") << QByteArray(R"({"type":"error","used":18446744073709551615})") << dropped;
        // resetAt has no place in ErrorEvent, yet its type is checked, so a member nobody reads
        // can still cost the frame.
        QTest::newRow("validated-only string wrong type") << QByteArray(R"({"type":"error","resetAt":1})") << dropped;

        // Absent and null input both become an empty object, so code reading a ToolCall finds an
        // object in either case.
        QTest::newRow("input absent") << QByteArray(R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"t"})")
                                      << MaybeEvent(ToolCall { "s", "u", "t", Json::object() });
        QTest::newRow("input null") << QByteArray(R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"t","input":null})")
                                    << MaybeEvent(ToolCall { "s", "u", "t", Json::object() });
        // Only absent or null gets the default. An empty list is a wrong type, although it holds
        // as little as an empty object.
        QTest::newRow("input a list") << QByteArray(R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"t","input":[]})")
                                      << dropped;

        // Of six entries the two objects survive in their order; 3, null, "x" and [] are skipped
        // without harming the frame. A wrong entry is forgiven, a wrong container is not, as "list
        // not a list" shows.
        QTest::newRow("mixed list keeps objects")
            << QByteArray(R"({"type":"todo_update","sessionId":"s","todos":[{"content":"a"},3,null,"x",[],{"content":"b"}]})")
            << MaybeEvent(TodoUpdate { "s", { obj(R"({"content":"a"})"), obj(R"({"content":"b"})") } });
        QTest::newRow("list absent") << QByteArray(R"({"type":"question_request","sessionId":"s","requestId":"r"})")
                                     << MaybeEvent(QuestionRequest { "s", "r", {} });
        QTest::newRow("list not a list") << QByteArray(R"({"type":"todo_update","sessionId":"s","todos":{"content":"a"}})")
                                         << dropped;

        // deficiency is a plain string with an empty default, so an event cannot tell absent, null
        // and "" apart.
        QTest::newRow("deficiency absent") << QByteArray(R"({"type":"verify_verdict","sessionId":"s","action":"ok"})")
                                           << MaybeEvent(VerifyVerdict { "s", "ok", "" });
        QTest::newRow("deficiency null") << QByteArray(R"({"type":"verify_verdict","sessionId":"s","action":"ok","deficiency":null})")
                                         << MaybeEvent(VerifyVerdict { "s", "ok", "" });

        // With only the two ids given, the content is JSON null and isError is false. The null
        // content differs from a tool call's input, which defaults to an empty object.
        QTest::newRow("tool_result defaults") << QByteArray(R"({"type":"tool_result","sessionId":"s","toolUseId":"u"})")
                                              << MaybeEvent(ToolResult { "s", "u", std::nullopt, std::nullopt, Json(), false, std::nullopt });
        QTest::newRow("isError as string")
            << QByteArray(R"({"type":"tool_result","sessionId":"s","toolUseId":"u","isError":"true"})") << dropped;

        // tenantId is not stored in AuthAck but is still required, so leaving it out refuses the
        // frame.
        QTest::newRow("validated-only required missing") << QByteArray(R"({"type":"auth_ack"})") << dropped;
        QTest::newRow("validated-only optional wrong type")
            << QByteArray(R"({"type":"auth_ack","tenantId":"t","principal":1})") << dropped;
        // messageCount follows the tolerant number rule of the token counts: 3.5 passes, while the
        // string in the next row does not.
        QTest::newRow("messageCount fraction")
            << QByteArray(R"({"type":"session_resumed","sessionId":"s","messageCount":3.5})") << MaybeEvent(SessionResumed { "s" });
        QTest::newRow("messageCount string")
            << QByteArray(R"({"type":"session_resumed","sessionId":"s","messageCount":"3"})") << dropped;
        QTest::newRow("tenant_event without op")
            << QByteArray(R"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"r"})") << dropped;
        QTest::newRow("required bool as string")
            << QByteArray(R"({"type":"wechat_connection_status","connected":"yes","status":"ready"})") << dropped;
        // botId is the only member kept, but it is not enough on its own: the frame must also
        // bring members that the event then discards.
        QTest::newRow("wechat_config with botId only") << QByteArray(R"({"type":"wechat_config","botId":"b"})") << dropped;
    }

    void memberRules() { checkDecoded(); }

    // Frames that are not an object with a string type give nothing at all.
    void notAnEvent_data()
    {
        // There is no "expected" column because every row must give nothing; for that reason the
        // test does not use checkDecoded.
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("truncated") << QByteArray(R"({"type":"content_delta","sessionId":"s")");
        // The text starts with a complete, valid error frame. It must be refused all the same, so
        // the parser may not stop at the end of the first value.
        QTest::newRow("trailing text") << QByteArray(R"({"type":"error"} x)");
        QTest::newRow("array") << QByteArray(R"([{"type":"error"}])");
        QTest::newRow("string") << QByteArray(R"("error")");
        // This row, like the array and the string above, is valid JSON. It fails because the top
        // level is not an object, not because parsing fails.
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("no type") << QByteArray(R"({"sessionId":"s"})");
        QTest::newRow("numeric type") << QByteArray(R"({"type":3})");
        QTest::newRow("null type") << QByteArray(R"({"type":null})");
    }

    void notAnEvent()
    {
        QFETCH(QByteArray, frame);
        QVERIFY(!decodeServerEvent(QString::fromUtf8(frame)));
        // Both overloads have to agree, since text and raw UTF-8 bytes are separate ways into the
        // decoder. The length is passed explicitly, so the view does not rely on a terminating
        // zero.
        QVERIFY(!decodeServerEvent(std::string_view(frame.constData(), frame.size())));
    }

    // fromJson separates two cases that decodeServerEvent reports alike: an object without a
    // string type gives an empty result, while a known type with a broken member throws
    // ServerEventFormatError.
    void fromJsonRaisesOnBrokenMember()
    {
        QVERIFY(!ServerEvent::fromJson(obj(R"({"type":1})")));
        QVERIFY_THROWS_EXCEPTION(ServerEventFormatError, ServerEvent::fromJson(obj(R"({"type":"tool_call"})")));
        try {
            // sessionId is an object with content of its own. The exact comparison below demands a
            // message with the member's name and the expected type only, so received data does not
            // end up in error texts.
            ServerEvent::fromJson(obj(R"({"type":"session_ready","sessionId":{"secret":"value"}})"));
            QFAIL("expected a format error");
        } catch (const ServerEventFormatError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("member \"sessionId\" must be a string"));
        }
    }

    // Nesting past the limit drops the frame before anything can recurse over it:
    // the depth counts the frame object itself, so a tool input two levels down
    // may hold 254 levels of arrays.
    void nestingLimit_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("decodes");
        const QByteArray toolCall = R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"t","input":{"deep":)";
        const QByteArray todoUpdate = R"({"type":"todo_update","sessionId":"s","todos":[{"content":"a","nested":)";
        // The frame and its input object use two levels, so kMaxOutsideDepth - 2 arrays land
        // exactly on the limit. One more array in the next row goes past it.
        QTest::newRow("tool input at the limit") << toolCall << QByteArray("}}") << json::kMaxOutsideDepth - 2 << true;
        QTest::newRow("tool input one past") << toolCall << QByteArray("}}") << json::kMaxOutsideDepth - 1 << false;
        QTest::newRow("tool input 60,000 deep") << toolCall << QByteArray("}}") << 60000 << false;
        QTest::newRow("to-do 120,000 deep") << todoUpdate << QByteArray("}]}") << 120000 << false;
    }

    void nestingLimit()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, suffix);
        QFETCH(int, depth);
        QFETCH(bool, decodes);
        // The brackets form arrays nested in one another, not side by side: a depth of 3 gives
        // [[[]]] between prefix and suffix.
        const QByteArray frame = prefix + QByteArray(depth, '[') + QByteArray(depth, ']') + suffix;
        const MaybeEvent fromBytes = decodeServerEvent(std::string_view(frame.constData(), size_t(frame.size())));
        // Besides comparing, this guards the dereference below: a mismatch ends the test here, so
        // fromBytes holds a value whenever decodes is true.
        QCOMPARE(fromBytes.has_value(), decodes);
        QCOMPARE(decodeServerEvent(QString::fromUtf8(frame)).has_value(), decodes);
        if (decodes) {
            // What decodes can be written and copied like any other value.
            const ServerEvent copy = *fromBytes;
            // The compact text is {"deep": with 8 characters, one opening and one closing bracket
            // per level, and a final brace. That makes 9 + 2 * depth, or 517 for a depth of 254.
            QCOMPARE(std::get<ToolCall>(copy).input.dump().size(), size_t(9 + 2 * depth));
        }
    }

    // Brackets inside strings are text, not nesting.
    void bracketsInStringsDoNotCount()
    {
        // The delta is 100,000 "[" followed by an escaped quote and "{{{".
        const QByteArray deepText = "{\"type\":\"content_delta\",\"sessionId\":\"s\",\"delta\":\"" + QByteArray(100000, '[')
            + "\\\"{{{\"}";
        // The escaped quote guards the scan for nesting: if it were taken for the end of the
        // string, the three braces after it would count as levels.
        const MaybeEvent decoded = decodeServerEvent(std::string_view(deepText.constData(), size_t(deepText.size())));
        QVERIFY(decoded && std::holds_alternative<ContentDelta>(*decoded));
        // 100,000 brackets, one quote and three braces make 100,004; the backslash belongs to the
        // escape and is gone after decoding.
        QCOMPARE(std::get<ContentDelta>(*decoded).delta.size(), 100004);
    }

    // A lone surrogate escape is valid JSON text: the frame is kept. A delta keeps
    // its halves for the pieces to be joined; anywhere else a half is U+FFFD.
    void loneSurrogateHalves_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<MaybeEvent>("expected");
        // These two UTF-16 units together encode U+1F389, the character used in the whole-pair
        // row. Alone, neither is a valid character.
        const QChar high(0xD83C);
        const QChar low(0xDF89);
        const QString bad(QChar::ReplacementCharacter);
        QTest::newRow("answer delta ends with a high half")
            << QByteArray(R"({"type":"content_delta","sessionId":"s","delta":"a\ud83c"})")
            << MaybeEvent(ContentDelta { "s", QStringLiteral("a") + high });
        QTest::newRow("answer delta starts with a low half")
            << QByteArray(R"({"type":"content_delta","sessionId":"s","delta":"\udf89b"})")
            << MaybeEvent(ContentDelta { "s", low + QStringLiteral("b") });
        // The hex digits are in upper case and delta comes before sessionId, so neither the letter
        // case nor the member order may matter.
        QTest::newRow("reasoning delta") << QByteArray(R"({"type":"thinking_delta","delta":"\uD83C","sessionId":"s"})")
                                         << MaybeEvent(ThinkingDelta { "s", QString(high) });
        QTest::newRow("verifier delta") << QByteArray(R"({"type":"verify_delta","sessionId":"s","delta":"\udf89"})")
                                        << MaybeEvent(VerifyDelta { "s", QString(low) });
        QTest::newRow("a whole pair is one character")
            << QByteArray(R"({"type":"content_delta","sessionId":"s","delta":"\ud83c\udf89"})")
            << MaybeEvent(ContentDelta { "s", QString::fromUtf8("🎉") });
        QTest::newRow("an escaped backslash starts no escape")
            << QByteArray(R"({"type":"content_delta","sessionId":"s","delta":"\\ud83c"})")
            << MaybeEvent(ContentDelta { "s", QStringLiteral("\\ud83c") });
        // The input has its own member called delta. Halves are kept only in the delta of the
        // event itself, so this nested one is replaced like the path beside it.
        QTest::newRow("in a tool input")
            << QByteArray(R"({"type":"tool_call","sessionId":"s","toolUseId":"u","toolName":"Read","input":{"path":"a\ud83cb","delta":"\udf89"}})")
            << MaybeEvent(ToolCall { "s", "u", "Read", Json::parse(R"({"path":"a\ufffdb","delta":"\ufffd"})") });
        QTest::newRow("in a session id")
            << QByteArray(R"({"type":"content_delta","sessionId":"s\udf89","delta":"x"})")
            << MaybeEvent(ContentDelta { QStringLiteral("s") + bad, "x" });
        QTest::newRow("in a reminder's description")
            << QByteArray(R"({"type":"scheduled_task_completed","taskId":"t","description":"\ud83c tea","status":"ok"})")
            << MaybeEvent(ScheduledTaskCompletedEvent { bad + QStringLiteral(" tea"), std::nullopt, "ok", std::nullopt });
        // The name delta alone does not matter either: an unknown type must still decode without
        // failing on the half.
        QTest::newRow("in an unknown event") << QByteArray(R"({"type":"brand_new","delta":"\ud83c"})")
                                             << MaybeEvent(UnknownServerEvent {});
    }

    void loneSurrogateHalves()
    {
        checkDecoded();
        QFETCH(QByteArray, frame);
        QFETCH(MaybeEvent, expected);
        // checkDecoded goes through the QString overload; this repeats the comparison on the UTF-8
        // bytes, so both ways in must treat the halves alike.
        QVERIFY(decodeServerEvent(std::string_view(frame.constData(), size_t(frame.size()))) == expected);
    }

    void sessionIdOfEvent_data()
    {
        QTest::addColumn<MaybeEvent>("event");
        QTest::addColumn<QString>("sessionId");
        QTest::newRow("required member") << MaybeEvent(ContentDelta { "s1", "x" }) << QStringLiteral("s1");
        QTest::newRow("optional set") << MaybeEvent(ErrorEvent { "", std::nullopt, QString("s2") }) << QStringLiteral("s2");
        // A null QString in this column means that no session id is expected. It covers both an
        // optional member left unset, as here, and events that have no such member, as in the rows
        // below.
        QTest::newRow("optional null") << MaybeEvent(AuthAck {}) << QString();
        QTest::newRow("wechat") << MaybeEvent(WechatQrcodeReadyEvent { "q" }) << QString();
        QTest::newRow("unknown") << MaybeEvent(UnknownServerEvent {}) << QString();
    }

    void sessionIdOfEvent()
    {
        QFETCH(MaybeEvent, event);
        QFETCH(QString, sessionId);
        QCOMPARE(sessionIdOf(*event).value_or(QString()), sessionId);
        // QString compares null and empty as equal, so the line above would accept an empty id
        // where none is expected. Checking has_value against isNull tells the two apart.
        QCOMPARE(sessionIdOf(*event).has_value(), !sessionId.isNull());
    }

    void mcpStatusToJson()
    {
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments. Comparing text also fixes the member order and shows that an unset error is
        // left out, not written as null.
        QCOMPARE(toQ((McpStatusEvent { "s", "files", "ok", std::nullopt }).toJson().dump()),
            QStringLiteral(R"({"type":"mcp_status","sessionId":"s","server":"files","status":"ok"})"));
        // This is the same text as the mcp_status frame in decodesEveryType_data, so writing the
        // event gives back the frame it was decoded from.
        QCOMPARE(toQ((McpStatusEvent { "s", "files", "failed", QString("boom") }).toJson().dump()),
            QStringLiteral(R"({"type":"mcp_status","sessionId":"s","server":"files","status":"failed","error":"boom"})"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerEvent)
#include "tst_server_event.moc"
