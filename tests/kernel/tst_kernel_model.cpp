// The kernel answering through a model server: a fake OpenAI-compatible server on loopback
// replays scripted streams and records what the kernel asked.
#include "fake_model_server.h"
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"
#include "transcript_check.h"

#include <QDateTime>
#include <QDirIterator>
#include <QtTest>

using Script = FakeModelServer::Script;
using Fake = FakeModelServer;

namespace {

// Distinctive, so that any copy of it anywhere is found.
const char kKey[] = "sk-orvane-test-7f1c9e24b8a6d305";
constexpr int kIdleMs = 700;
// Limit for a whole answer, however steadily it arrives. The "too slow" row expects it in words as
// "2.5 s".
constexpr int kAnswerMs = 2500;

// Decodes as UTF-8 explicitly because some literals hold Chinese characters and an emoji.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// The cases share one fake server and one kernel, so the fake's request list grows from case to
// case. Cases therefore note its size and compare against that instead of using absolute counts. A
// script is queued before the message that makes the kernel ask for it.
// theKeyIsNeverWrittenAnywhere stops the kernel and has to remain the last slot.
class TestKernelModel : public QObject {
    Q_OBJECT

    FakeModelServer _model;
    // Declared after _model, so it is destroyed first and the fake outlives the kernel that
    // connects to it.
    KernelProcess _kernel;
    KernelHttp _http;
    int _accounts = 0;

    // A null socket marks a setup that failed, and the cases check it before anything else. The
    // unique_ptr makes a Chat movable but not copyable.
    struct Chat {
        TestAccount account;
        std::unique_ptr<KernelSocket> socket;
        QString sid;
    };
    // A fresh identity in a tenant of its own, so no tool rule carries over between cases.
    Chat _chat()
    {
        Chat c;
        // The counter keeps two chats made in the same millisecond apart, and the time keeps
        // separate runs apart. The first slug of a run looks like m1- followed by the
        // milliseconds.
        const Json slug { { "tenant_slug", toStd(QStringLiteral("m%1-%2").arg(++_accounts).arg(QDateTime::currentMSecsSinceEpoch())) } };
        c.account = signUp(_http, uniqueEmail(), QStringLiteral("correct horse"), slug);
        c.socket = std::make_unique<KernelSocket>(_kernel.wsUrl());
        // The order matters: the socket must be open before it can authenticate, and the token
        // comes from the signup. The first failure short-circuits the rest and yields a Chat
        // without a socket.
        if (c.account.id.isEmpty() || !c.socket->open() || !c.socket->authenticate(c.account.accessToken))
            return {};
        // No frame announces the session here. The kernel meets this id in the first user_input
        // that carries it.
        c.sid = newSessionId();
        return c;
    }
    Json _entries(const Chat& c)
    {
        // One request for up to 200 entries, with no further page fetched, so a case has to keep
        // its conversation below that.
        return _http.get(QStringLiteral("/v1/sessions/%1/transcript?limit=200").arg(c.sid), c.account.accessToken).body["entries"];
    }
    // The stored answer (everything after the user's message) equals what streamed.
    bool _storedAsStreamed(const Chat& c, const QList<Json>& events, int userEntries = 1)
    {
        const Json entries = _entries(c);
        // Also keeps the iterator arithmetic below in range: begin() + userEntries must not pass
        // end().
        if (!entries.is_array() || int(entries.size()) < userEntries)
            return false;
        // User messages are stored but never streamed back as part of the answer, so they are cut
        // off the front. With userEntries at 1, a transcript of user, answer is compared as answer
        // alone. Both sides are then reduced to the same entry type.
        const QList<ExpectedEntry> stored = storedTranscript(Json(entries.begin() + userEntries, entries.end()));
        const QList<ExpectedEntry> expected = expectedTranscript(events);
        if (stored == expected)
            return true;
        // The caller's QVERIFY would report just a false, so both sides are printed here.
        qWarning("stored: %s\nstreamed: %s", qPrintable(describe(stored)), qPrintable(describe(expected)));
        return false;
    }
    // Each call makes a new messageId, so sending the same text twice still gives two distinct
    // messages. The locale key is left out entirely when no locale is given.
    static void _send(KernelSocket& socket, const QString& sid, const QString& text, const QString& locale = {})
    {
        Json frame { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", toStd(text) }, { "messageId", toStd(newSessionId()) } };
        if (!locale.isEmpty())
            frame["locale"] = toStd(locale);
        socket.send(frame);
    }
    static std::optional<Json> _last(const QList<Json>& events, const char* type)
    {
        // Walks from the newest event backwards, so with several tool rounds it finds the last
        // one's event. The result is a copy and does not depend on the list afterwards.
        for (auto it = events.crbegin(); it != events.crend(); ++it)
            if (isType(*it, type))
                return *it;
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        // Must come before the URL is built, since the port in it belongs to the listening server.
        QVERIFY(_model.listen());
        // The path ends in /v1, and the kernel is expected to append /chat/completions.
        // streamsTheModelsAnswer checks the joined path.
        const QString url = QStringLiteral("http://127.0.0.1:%1/v1").arg(_model.port());
        // Several cases depend on these values: the two timeouts appear in the expected error
        // texts, and the 2 tool rounds fix how many scripts toolRoundsAreBounded queues. The key
        // travels as a name and value pair, apart from the argument list.
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--model-url"), url,
                                   QStringLiteral("--model"), QStringLiteral("test-model"), QStringLiteral("--model-idle-timeout-ms"),
                                   QString::number(kIdleMs), QStringLiteral("--model-answer-timeout-ms"),
                                   QString::number(kAnswerMs), QStringLiteral("--model-tool-rounds"), QStringLiteral("2") },
                     { { QStringLiteral("ORVANE_KERNEL_MODEL_API_KEY"), QString::fromLatin1(kKey) } }),
            qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    void streamsTheModelsAnswer_data()
    {
        // The pieces are what the fake sends, one after another. The types are the expected events
        // after collapsing, so "Hello" and ", world." arrive as two deltas but count as one
        // content_delta.
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("reasoning");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("promptTokens");
        QTest::addColumn<qint64>("completionTokens");

        QTest::newRow("content")
            << QList<QByteArray> { Fake::content(s("Hello")), Fake::content(s(", world.")), Fake::finish(s("stop")),
                   Fake::usage(17, 4), Fake::done() }
            << QStringList { s("content_delta"), s("message_stop") } << QString() << s("Hello, world.") << qint64(17) << qint64(4);
        QTest::newRow("reasoning then content")
            << QList<QByteArray> { Fake::reasoning(s("The user greets ")), Fake::reasoning(s("me.")), Fake::content(s("Hi **there**")),
                   Fake::finish(s("stop")), Fake::usage(30, 12), Fake::done() }
            << QStringList { s("thinking_delta"), s("content_delta"), s("message_stop") } << s("The user greets me.")
            << s("Hi **there**") << qint64(30) << qint64(12);
        // One event cut inside a Chinese character and inside an emoji's four bytes.
        const QByteArray whole = Fake::content(s("你好 😀 ok"));
        // The first character is three bytes long and the cut falls after one of them. The emoji
        // is four bytes long and is cut after two. This needs Fake::content to write raw UTF-8:
        // were the characters escaped, indexOf would give -1 and the cuts would land at 0 and 1,
        // splitting nothing of interest.
        const qsizetype cjk = whole.indexOf("\xe4\xbd\xa0") + 1;
        const qsizetype emoji = whole.indexOf("\xf0\x9f\x98\x80") + 2;
        // The three slices join up to the one original event. There is no finish piece in this
        // row, yet the answer must still end as end_turn, on the done marker alone.
        QTest::newRow("utf-8 split across reads")
            << QList<QByteArray> { whole.left(cjk), whole.mid(cjk, emoji - cjk), whole.mid(emoji), Fake::usage(5, 3), Fake::done() }
            << QStringList { s("content_delta"), s("message_stop") } << QString() << s("你好 😀 ok") << qint64(5) << qint64(3);
    }

    void streamsTheModelsAnswer()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, types);
        QFETCH(QString, reasoning);
        QFETCH(QString, answer);
        QFETCH(qint64, promptTokens);
        QFETCH(qint64, completionTokens);
        Chat c = _chat();
        QVERIFY(c.socket);
        // Taken before sending, because earlier rows and cases have already left requests in the
        // list.
        const int before = int(_model.requests().size());
        _model.enqueue({ 200, pieces, false });
        _send(*c.socket, c.sid, s("Say hello"), s("zh-CN"));
        const QList<Json> events = c.socket->collectAnswer(c.sid);

        QCOMPARE(collapsedTypes(events), types);
        QCOMPARE(streamedText(events, "thinking_delta"), reasoning);
        QCOMPARE(streamedText(events), answer);
        const Json stop = events.last();
        // The kernel uses its own word here: the model's "stop" reaches the client as "end_turn".
        QCOMPARE(json::string(stop, "stopReason"), std::optional<QString>(s("end_turn")));
        QCOMPARE(json::integer(stop, "promptTokens"), std::optional<qint64>(promptTokens));
        QCOMPARE(json::integer(stop, "completionTokens"), std::optional<qint64>(completionTokens));
        // Reads the transcript back over HTTP, so storage is checked separately from what the
        // socket delivered.
        QVERIFY(_storedAsStreamed(c, events));

        // What the model server was asked.
        QCOMPARE(int(_model.requests().size()), before + 1);
        const FakeModelServer::Request& request = _model.requests().last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer ") + kKey);
        QCOMPARE(request.body.value("model", ""), std::string("test-model"));
        QCOMPARE(request.body.value("stream", false), true);
        // OpenAI-compatible servers send token usage in a stream when this option is set, and the
        // counts compared above come from that piece.
        QCOMPARE(request.body["stream_options"].value("include_usage", false), true);
        const Json& messages = request.body["messages"];
        QCOMPARE(messages.front().value("role", ""), std::string("system"));
        // The message was sent with locale zh-CN, which has to show up in the system prompt as the
        // language to answer in. On failure the whole system message is printed.
        QVERIFY2(toQ(messages.front().value("content", "")).contains(s("Chinese")), messages.front().dump().c_str());
        QCOMPARE(messages.back().value("role", ""), std::string("user"));
        QCOMPARE(messages.back().value("content", ""), std::string("Say hello"));
    }

    // The history goes along: earlier texts in order, an image as a content part.
    void sendsTheConversationsHistory()
    {
        Chat c = _chat();
        QVERIFY(c.socket);
        _model.enqueue({ 200, { Fake::content(s("First answer")), Fake::done() }, false });
        _send(*c.socket, c.sid, s("First question"));
        // Waits for the first answer to finish, so that it can be part of the history sent with
        // the second question.
        QCOMPARE(typeOf(c.socket->collectAnswer(c.sid).last()), s("message_stop"));

        _model.enqueue({ 200, { Fake::content(s("A red square")), Fake::done() }, false });
        const QByteArray png = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
        Json attachment { { "mime", "image/png" }, { "dataBase64", png.toBase64().toStdString() } };
        c.socket->send(Json { { "type", "user_input" }, { "sessionId", toStd(c.sid) }, { "text", "What is this?" },
            { "messageId", toStd(newSessionId()) }, { "attachments", Json::array({ attachment }) } });
        QCOMPARE(typeOf(c.socket->collectAnswer(c.sid).last()), s("message_stop"));

        const Json& messages = _model.requests().last().body["messages"];
        // System prompt, first question, first answer and second question, in that order. The
        // indexes below rely on it.
        QCOMPARE(int(messages.size()), 4);
        QCOMPARE(messages[1]["content"], Json("First question"));
        QCOMPARE(messages[2]["role"], Json("assistant"));
        QCOMPARE(messages[2]["content"], Json("First answer"));
        // With an attachment the content changes from a plain string to an array of parts, the
        // text first and the image after it.
        const Json& parts = messages[3]["content"];
        QVERIFY2(parts.is_array() && parts.size() == 2, parts.dump().c_str());
        QCOMPARE(parts[0], (Json { { "type", "text" }, { "text", "What is this?" } }));
        QCOMPARE(parts[1]["type"], Json("image_url"));
        QCOMPARE(parts[1]["image_url"]["url"], Json("data:image/png;base64," + png.toBase64().toStdString()));
    }

    // The streamed column holds the text that must have arrived before the failure, with "*"
    // standing for any non-empty amount. The dropped column is true where the kernel itself has to
    // close the connection because the fake would go on.
    void modelFailuresEndTheAnswerWithAnError_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("streamed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");

        // The server quotes the key back, as real ones do for a rejected key.
        const QByteArray rejected = QByteArray("{\"error\":{\"message\":\"Incorrect API key provided: ") + kKey + "\"}}";
        // The failure comes with the status, before any text, so nothing is streamed. The message
        // is taken out of the JSON body, and the key quoted in it must come out as [key].
        QTest::newRow("http error") << Script { 401, { rejected }, false } << QString() << s("model_error")
                                    << s("The model server answered HTTP 401: Incorrect API key provided: [key]") << false;
        // The status was already 200 when the error arrives inside the stream. The half answer
        // stays, and the error event follows it.
        QTest::newRow("error mid-stream")
            << Script { 200, { Fake::content(s("Half an ans")), Fake::event(Json { { "error", { { "message", "Model overloaded" } } } }) }, false }
            << s("Half an ans") << s("model_error") << s("The model stopped with an error: Model overloaded") << false;
        // The response ends with neither a finish nor a done marker. That must count as a failure
        // and not as a short but complete answer.
        QTest::newRow("broken off") << Script { 200, { Fake::content(s("Half")) }, false } << s("Half") << s("model_error")
                                    << s("The model's answer broke off before its end.") << false;
        // The true in the script keeps the connection open after its last piece. Silence then
        // lasts until the 700 ms idle timeout, well before the 2500 ms answer limit.
        QTest::newRow("stalled") << Script { 200, { Fake::content(s("Thinking about it")) }, true } << s("Thinking about it")
                                 << s("model_timeout") << s("The model's answer stalled: nothing arrived for 0.7 s.") << true;
        // Never silent for long, but past the answer's limit.
        QList<QByteArray> trickle;
        // The 400 pieces must outlast 2500 ms, which takes an average spacing above 6.25 ms from
        // the fake. Each gap must also stay under 700 ms, or the row would end as a stall.
        for (int i = 0; i < 400; ++i)
            trickle << Fake::content(s("."));
        QTest::newRow("too slow") << Script { 200, trickle, false } << s("*") << s("model_timeout")
                                  << s("The model's answer took longer than its limit of 2.5 s.") << true;
    }

    void modelFailuresEndTheAnswerWithAnError()
    {
        QFETCH(Script, script);
        QFETCH(QString, streamed);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        Chat c = _chat();
        QVERIFY(c.socket);
        _model.enqueue(script);
        _send(*c.socket, c.sid, s("Tell me something"));
        const QList<Json> events = c.socket->collectAnswer(c.sid);
        QVERIFY(!events.isEmpty());
        if (streamed == QLatin1String("*")) // some of it, whatever arrived in time
            QVERIFY(!streamedText(events).isEmpty());
        else
            QCOMPARE(streamedText(events), streamed);
        // The error is the last event of the answer: no message_stop comes after it.
        const Json error = events.last();
        QCOMPARE(typeOf(error), s("error"));
        QCOMPARE(json::string(error, "sessionId"), std::optional<QString>(c.sid));
        QCOMPARE(json::string(error, "code"), std::optional<QString>(code));
        QCOMPARE(json::string(error, "message"), std::optional<QString>(message));
        // A partial answer and its error are kept in the transcript too, not thrown away.
        QVERIFY(_storedAsStreamed(c, events));
        // The index is that of the newest request, so this has to run before the follow-up message
        // adds another.
        if (dropped)
            QVERIFY(_model.waitForDrop(int(_model.requests().size()) - 1));
        // The conversation takes the next message.
        _model.enqueue({ 200, { Fake::content(s("Fine now")), Fake::done() }, false });
        _send(*c.socket, c.sid, s("Again"));
        QCOMPARE(streamedText(c.socket->collectAnswer(c.sid)), s("Fine now"));
    }

    void cancelClosesTheModelRequest()
    {
        Chat c = _chat();
        QVERIFY(c.socket);
        // The script is held open and never finishes, so a message_stop can only come from the
        // cancel. Without it the answer would end in a stall error after 700 ms.
        _model.enqueue({ 200, { Fake::reasoning(s("Let me think")), Fake::content(s("The start")) }, true });
        _send(*c.socket, c.sid, s("Write a long story"));
        // Once a content_delta has arrived, the request has certainly reached the fake, so its
        // index can be taken. It also means there is text to store when the cancel comes.
        QVERIFY(c.socket->waitFor([](const Json& e) { return isType(e, "content_delta"); }));
        const int index = int(_model.requests().size()) - 1;
        // Shows the connection was still up before the cancel, so the drop seen later can be put
        // down to it.
        QVERIFY(!_model.requests()[index].droppedByClient);
        c.socket->send(Json { { "type", "cancel" }, { "sessionId", toStd(c.sid) } });
        const auto stop = c.socket->waitForType(s("message_stop"), 3000);
        QVERIFY(stop);
        QCOMPARE(json::string(*stop, "stopReason"), std::optional<QString>(s("cancelled")));
        // Well before the stall timeout would have closed it.
        QVERIFY(_model.waitForDrop(index, kIdleMs / 2));
        // The comparison needs the answer from its first delta, which the waits above have already
        // gone past. It is therefore picked out of the socket's whole event list by session id. A
        // tenant_event is no part of the answer, and events without a session id fall back to an
        // empty string and drop out.
        const QList<Json> events = c.socket->events();
        QList<Json> answer;
        for (const Json& e : events)
            if (e.value("sessionId", std::string()) == c.sid.toStdString() && !isType(e, "tenant_event"))
                answer.append(e);
        QVERIFY(_storedAsStreamed(c, answer));
    }

    void aToolCallAsksForPermission_data()
    {
        // The toolText is what the model must read back as the tool's result: 6 * (3 + 4) gives
        // 42, and a denial gives an error text in its place. The "always" row also runs the second
        // half of the test.
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("persistAs");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("toolText");
        QTest::newRow("allowed once") << s("allow") << s("once") << false << s("42");
        QTest::newRow("denied") << s("deny") << s("once") << true << s("Error: The user denied this tool call.");
        QTest::newRow("always") << s("allow") << s("always") << false << s("42");
    }

    void aToolCallAsksForPermission()
    {
        QFETCH(QString, decision);
        QFETCH(QString, persistAs);
        QFETCH(bool, isError);
        QFETCH(QString, toolText);
        Chat c = _chat();
        QVERIFY(c.socket);
        // The arguments arrive in fragments, as models stream them.
        const Script call { 200, { Fake::content(s("Let me calculate. ")), Fake::toolCall(0, s("call_abc"), s("calculator"), s("{\"expres")),
                                     Fake::toolCall(0, {}, {}, s("sion\": \"6 * (3 + 4)\"}")), Fake::finish(s("tool_calls")),
                                     Fake::usage(50, 10), Fake::done() },
            false };
        // Its usage adds to that of the first round: 50 + 70 prompt tokens and 10 + 5 completion
        // tokens give the 120 and 15 checked below.
        const Script reply { 200, { Fake::content(s("It is 42.")), Fake::usage(70, 5), Fake::done() }, false };
        // Both scripts are queued in advance, because the kernel sends its second request on its
        // own once the tool has a result.
        _model.enqueue(call);
        _model.enqueue(reply);
        // Index of this turn's first request. The second round is then at first + 1.
        const int first = int(_model.requests().size());
        _send(*c.socket, c.sid, s("What is 6 * (3 + 4)?"));

        const auto request = c.socket->waitForType(s("permission_request"));
        QVERIFY(request);
        QCOMPARE(json::string(*request, "toolName"), std::optional<QString>(s("calculator")));
        // The two argument fragments parse only when joined: neither half is valid JSON by itself.
        QCOMPARE((*request)["input"], (Json { { "expression", "6 * (3 + 4)" } }));
        // The turn waits for this answer. The requestId is echoed from the question so that the
        // kernel can match the two.
        c.socket->send(Json { { "type", "permission_response" }, { "sessionId", toStd(c.sid) }, { "requestId", (*request)["requestId"] },
            { "decision", toStd(decision) }, { "persistAs", toStd(persistAs) } });
        // Passes over what came before the decision, so the collected list starts at tool_call and
        // leaves out the first text and the question.
        c.socket->skipToEnd();
        QList<Json> events = c.socket->collectAnswer(c.sid);
        QCOMPARE(collapsedTypes(events), (QStringList { s("tool_call"), s("tool_result"), s("content_delta"), s("message_stop") }));
        const Json result = *_last(events, "tool_result");
        QCOMPARE(json::string(result, "toolName"), std::optional<QString>(s("calculator")));
        QCOMPARE(json::boolean(result, "isError"), std::optional<bool>(isError));
        // The shared toolUseId is what lets a client pair a result with its call.
        QCOMPARE(json::string(result, "toolUseId"), json::string(*_last(events, "tool_call"), "toolUseId"));
        // Both rounds count.
        QCOMPARE(json::integer(events.last(), "promptTokens"), std::optional<qint64>(120));
        QCOMPARE(json::integer(events.last(), "completionTokens"), std::optional<qint64>(15));

        // The second round carries the call and its result back to the model.
        QVERIFY(_model.waitForRequests(first + 2));
        const Json& messages = _model.requests()[first + 1].body["messages"];
        // The second request ends with the assistant's turn and then the tool's message, so the
        // call is second from the end. Its text and its call travel in the same message.
        const Json& assistant = messages[messages.size() - 2];
        QCOMPARE(assistant["role"], Json("assistant"));
        QCOMPARE(assistant["content"], Json("Let me calculate. "));
        QCOMPARE(assistant["tool_calls"][0]["id"], Json("call_abc"));
        QCOMPARE(assistant["tool_calls"][0]["function"]["name"], Json("calculator"));
        const Json& tool = messages.back();
        QCOMPARE(tool["role"], Json("tool"));
        // This is the id the model gave in its own call. The protocol uses it to tie a tool
        // message to the call it answers.
        QCOMPARE(tool["tool_call_id"], Json("call_abc"));
        QCOMPARE(toQ(tool.value("content", "")), toolText);

        // Everything of the turn is in the transcript as it streamed, the first text included.
        QList<Json> whole;
        // This time the whole turn is wanted, including the text before the question. The
        // permission events are left out because they are not stored as part of the answer.
        for (const Json& e : c.socket->events())
            if (e.value("sessionId", std::string()) == c.sid.toStdString() && !isType(e, "tenant_event")
                && !isType(e, "permission_request") && !isType(e, "permission_resolved"))
                whole.append(e);
        QVERIFY(_storedAsStreamed(c, whole));

        // A decision given for once leaves no rule to test, so those rows end here.
        if (persistAs != QLatin1String("always"))
            return;
        // The rule holds for the next call: no question this time.
        _model.enqueue(call);
        _model.enqueue(reply);
        _send(*c.socket, c.sid, s("And again?"));
        events = c.socket->collectAnswer(c.sid);
        QVERIFY(_last(events, "tool_result"));
        // Had the rule not held, the kernel would have asked again and no tool_result could have
        // come without a decision.
        QVERIFY(!_last(events, "permission_request"));
        QCOMPARE(json::boolean(*_last(events, "tool_result"), "isError"), std::optional<bool>(false));
    }

    // A model that only ever calls tools is stopped after the configured rounds.
    void toolRoundsAreBounded()
    {
        Chat c = _chat();
        QVERIFY(c.socket);
        const Script unknownTool { 200, { Fake::toolCall(0, s("call_x"), s("shell"), s("{\"cmd\":\"ls\"}")), Fake::done() }, false };
        const int first = int(_model.requests().size());
        // Three scripts for a limit of 2: two rounds whose calls are carried out, and a last
        // request which the fake answers with yet another call. That third call brings the error.
        for (int i = 0; i < 3; ++i)
            _model.enqueue(unknownTool);
        _send(*c.socket, c.sid, s("Loop"));
        const QList<Json> events = c.socket->collectAnswer(c.sid);
        QCOMPARE(typeOf(events.last()), s("error"));
        QCOMPARE(json::string(events.last(), "message"), std::optional<QString>(s("The model kept calling tools after 2 rounds.")));
        // Unknown tools are refused without asking anyone.
        QVERIFY(!_last(events, "permission_request"));
        // The refusal is still reported as a tool_result, marked as an error, so the model gets
        // something to go on with.
        QCOMPARE(json::boolean(*_last(events, "tool_result"), "isError"), std::optional<bool>(true));
        // Exactly three requests were made, at first, first + 1 and first + 2. The kernel gives up
        // without a fourth.
        QCOMPARE(int(_model.requests().size()), first + 3);
        QVERIFY(_model.requests()[first].body.contains("tools"));
        // The last request offers no tools, which leaves a model nothing to do but answer in text.
        QVERIFY(!_model.requests()[first + 2].body.contains("tools"));
    }

    // Scenario keywords keep the demo agent's scripted answers; the model is not asked.
    void scenarioKeywordsStillRun()
    {
        // No script is queued for this case. The answer has to come from the kernel itself, and
        // the unchanged request count at the end confirms it.
        Chat c = _chat();
        QVERIFY(c.socket);
        const int before = int(_model.requests().size());
        _send(*c.socket, c.sid, s("#verify"));
        const QList<Json> events = c.socket->collectAnswer(c.sid);
        QCOMPARE(typeOf(events.last()), s("message_stop"));
        QVERIFY(_last(events, "verify_verdict"));
        QCOMPARE(int(_model.requests().size()), before);
    }

    // Last: the key never left the kernel, in its output or its data folder.
    void theKeyIsNeverWrittenAnywhere()
    {
        // The folder is noted first, and the kernel is stopped before the search, so that its
        // output and files are no longer changing while they are read.
        const QString dataDir = _kernel.dataDir();
        QVERIFY(_kernel.stop());
        QVERIFY(!_kernel.standardError().contains(kKey));
        int files = 0;
        // Hidden files must be asked for explicitly, since QDir::Files alone skips them.
        // Subdirectories are searched as well.
        QDirIterator it(dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A search over raw bytes, so it works on binary files too. It finds the key as plain
            // text, not in an encoded form.
            QVERIFY2(!file.readAll().contains(kKey), qPrintable(file.fileName()));
            ++files;
        }
        // An empty or wrong folder would pass the loop without a single check, so at least one
        // file must have been read.
        QVERIFY(files > 0);
    }
};

// Gives the tests a QCoreApplication, whose event loop the sockets and the process need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestKernelModel)
#include "tst_kernel_model.moc"
