/*
 * Drives a ChatController through a LiveTransportChatAdapter and a LiveTransport connected to a
 * RawWebSocketServer, then checks what the conversation holds. The client must be authenticated
 * and have sent its message before the server writes anything, because the server's frames carry
 * the session id taken from the controller. Two to-do updates, an answer in three pieces and a
 * stop then travel over that one connection. The closing checks read both ends: the controller's
 * to-dos and messages, the transport's state and the server's connection count.
 */
#include "chat/application/chat_controller.h"
#include "chat/application/json_list_model.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "chat/application/message_list_model.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "core/prefs/preferences_store.h"
#include "support/raw_websocket_server.h"
#include "support/wait_for.h"
#include "transcript_server.h"
#include "transport/application/live_transport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Splices members in as raw JSON, unescaped and after a comma, so it must be a non-empty list of
// valid members without outer braces. For session "s", type "message_stop" and members
// "promptTokens":3 the result is {"type":"message_stop","sessionId":"s","promptTokens":3}.
QByteArray frameOf(const QString& sessionId, const char* type, const std::string& members)
{
    return QByteArray(R"({"type":")") + type + R"(","sessionId":")" + sessionId.toUtf8() + "\"," + QByteArray::fromStdString(members)
        + "}";
}

} // namespace

// The chat engine over the real live transport, fed by a server that writes its
// frames by hand: what other servers may legally send reaches the answer intact,
// and what no client should recurse over is dropped before it gets there.
class TestChatOverRawSocket : public QObject {
    Q_OBJECT

private slots:
    void answerSurvivesDeepFramesAndCutCharacters()
    {
        // Locals are destroyed in reverse order: the controller goes first, the transport later,
        // and the server it talks to after that.
        QTemporaryDir dir;
        auto prefs = std::make_shared<PreferencesStore>(dir.filePath("p.ini"));
        LastSeenStore lastSeen { [prefs] { return prefs; } };
        TranscriptServer kernel;
        TranscriptApi transcripts { kernel.http };
        RawWebSocketServer server;
        LiveTransport transport { KernelApiConfig(server.baseUrl()) };
        auto adapter = std::make_shared<LiveTransportChatAdapter>(transport);
        ChatController chat { lastSeen, [] { return std::optional<QString>(QStringLiteral("en")); }, [](const McpStatusEvent&) {},
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, transcripts, adapter };
        chat.onStart();

        // The end of the connect task is not taken as proof of authentication; the state is
        // awaited separately.
        waitForTask(transport.connect(QStringLiteral("t0k")));
        QVERIFY(QTest::qWaitFor([&] { return transport.state() == LiveState::authed; }, 10000));
        chat.startNewSession();
        const QString sid = chat.activeSessionId().value();
        chat.sendUserMessage(QStringLiteral("Grüß mich"));
        QVERIFY(QTest::qWaitFor([&] { return server.frames(0).size() >= 3; }, 10000)); // auth, start, input

        // A to-do list nested 120,000 levels deep, then a sound one.
        const int depth = 120000;
        // Opcode 0x1 with the final flag set is a complete text message. Its 240,000 brackets are
        // written as plain text, so the test itself builds no nested value.
        server.sendFrame(0, 0x1, true,
            frameOf(sid, "todo_update",
                R"("todos":[{"content":"deep","nested":)" + std::string(depth, '[') + std::string(depth, ']') + "}]"));
        server.sendFrame(0, 0x1, true, frameOf(sid, "todo_update", R"("todos":[{"content":"Greet","status":"completed"}])"));
        // The answer, cut between the two bytes of "ü" and of "ß".
        const QByteArray delta = frameOf(sid, "content_delta", R"("delta":"Grüße zurück")");
        // The +1 puts the cut after the lead byte 0xC3. The two letters are neighbours in "Grüße",
        // so the middle piece is just two bytes: 0xBC, which ends "ü", and 0xC3, which begins "ß".
        const qsizetype first = delta.indexOf("\xc3\xbc") + 1;
        const qsizetype second = delta.indexOf("\xc3\x9f") + 1;
        // One message in three frames: text without the final flag, then continuations (opcode
        // 0x0), the last one final. The pieces are not valid UTF-8 on their own, so decoding has
        // to wait for the joined message.
        server.sendFrame(0, 0x1, false, delta.left(first));
        server.sendFrame(0, 0x0, false, delta.mid(first, second - first));
        server.sendFrame(0, 0x0, true, delta.mid(second));
        server.sendFrame(0, 0x1, true, frameOf(sid, "message_stop", R"("promptTokens":3,"completionTokens":4)"));

        // The stop was sent last on the same connection, so the end of streaming means the frames
        // before it have been dealt with.
        QVERIFY(QTest::qWaitFor([&] { return !chat.isStreaming(); }, 10000));
        QCOMPARE(chat.todos()->count(), 1);
        QCOMPARE(json::string(chat.todos()->at(0), "content"), std::optional<QString>(QStringLiteral("Greet")));
        QCOMPARE(chat.messages()->last()->text, QStringLiteral("Grüße zurück"));
        QCOMPARE(transport.state(), LiveState::authed);
        QVERIFY(server.isOpen(0));
        // A dropped connection followed by a reconnect could also end in the authed state; the
        // count of one rules that out.
        QCOMPARE(server.connectionCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestChatOverRawSocket)
#include "tst_chat_over_raw_socket.moc"
