#include "chat/application/chat_controller.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "chat/application/message_list_model.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "live_stack.h"
#include "support/mini_http_server.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using Reply = MiniHttpServer::Reply;

// Faults end to end: the reference kernel misbehaving on purpose, servers that send
// garbage or nothing, and the client's real services in front of them.
class TestFaultIntegration : public QObject {
    Q_OBJECT

    QTemporaryDir _home;
    QString prefsPath() const { return _home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"); }

    static QString assistantTextAtKernel(KernelApiHttpClient& http, const QString& sid)
    {
        const Json entries = waitForTask(http.getJson(QStringLiteral("/v1/sessions/%1/transcript").arg(sid)))["entries"];
        QString text;
        for (const Json& e : entries)
            if (json::string(e, "type") == std::optional<QString>(QStringLiteral("assistant")))
                text += json::string(e["message"], "content").value_or(QString());
        return text;
    }

private slots:
    void accessTokenExpiresInTheMiddleOfAnAnswer()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "40", "--access-ttl", "5" }), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());
        // A token this short-lived is refreshed before the socket opens.
        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::authed));
        const int refreshesAtStart = live.refreshes;
        const QString socketToken = live.token();

        QElapsedTimer clock;
        clock.start();
        const QString sid = newSessionId();
        live.ask(sid, QStringLiteral("#long 1")); // about 200 pieces, 40 ms apart
        QVERIFY(live.waitForEvent<MessageStop>(sid, 60000));
        QVERIFY2(clock.elapsed() > 6000, "the answer must outlive the access token for this test to mean anything");

        // The open socket carried the whole answer although its token expired halfway;
        // the transcript request after it met a 401 and went through on a refreshed token.
        QCOMPARE(live.answerText(sid), assistantTextAtKernel(live.auth.http, sid));
        QVERIFY(live.token() != socketToken);
        QVERIFY(live.eventsOf<ErrorEvent>().empty());
        QCOMPARE(live.refreshes, refreshesAtStart);

        // A new socket does not present the expired token: it refreshes first.
        live.transport.reconnectNow();
        QVERIFY(live.waitForEvent<AuthAck>({}, 10000, 2));
        QCOMPARE(live.transport.state(), LiveState::authed);
        QCOMPARE(live.refreshes, refreshesAtStart + 1);
        QVERIFY(live.eventsOf<ErrorEvent>().empty());
    }

    void tenRequestsMeetingA401ShareOneRefresh()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--access-ttl", "2" }), qPrintable(kernel.error()));
        AuthStack c(kernel.url().toString(), prefsPath());
        QVERIFY(c.startAndSettle());
        QVERIFY(waitForTask(c.controller.signup(std::nullopt, uniqueEmail(), QStringLiteral("correct horse battery"))));
        const int writesBefore = c.secrets->writes;
        QTest::qWait(3000);

        std::vector<QCoro::Task<Json>> requests;
        for (int i = 0; i < 10; ++i)
            requests.push_back(c.http.getJson(QStringLiteral("/v1/me/usage")));
        for (auto& r : requests)
            QVERIFY(waitForTask(std::move(r)).is_object());
        // One rotation of the refresh token, so one refresh reached the kernel; a second
        // one with the spent token would have ended the sign-in.
        QCOMPARE(c.secrets->writes, writesBefore + 1);
        QVERIFY(c.controller.isSignedIn());
        QCOMPARE(json::string(waitForTask(c.http.getJson(QStringLiteral("/v1/auth/me"))), "id"), std::optional<QString>(c.controller.identityId()));
    }

    void socketClosedDuringAuthIsRetried()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--fault-close-on-auth", "1" }), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());
        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::closed));
        QVERIFY(live.transport.reconnectPending());
        QVERIFY(live.eventsOf<AuthAck>().empty());
        QCOMPARE(live.transport.lastError(), std::optional<QString>());

        QVERIFY(live.timer->fire());
        QVERIFY(live.waitForState(LiveState::authed));
        QCOMPARE(live.transport.attempts(), 0);
        QCOMPARE(live.refreshes, 0);
        const QString sid = newSessionId();
        live.ask(sid, QStringLiteral("after the closed auth"));
        QVERIFY(live.waitForEvent<MessageStop>(sid, 15000));
    }

    void brokenFramesAmongRealOnesLeaveTheChatIntact_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("malformed") << QStringList { "--fault-malformed-every", "3" };
        QTest::newRow("unknown") << QStringList { "--fault-unknown-every", "2" };
        QTest::newRow("both") << QStringList { "--fault-malformed-every", "2", "--fault-unknown-every", "3" };
    }
    void brokenFramesAmongRealOnesLeaveTheChatIntact()
    {
        QFETCH(QStringList, flags);
        KernelProcess kernel;
        QVERIFY2(kernel.start(QStringList { "--pace-ms", "0" } + flags), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());

        auto prefs = live.auth.prefs;
        LastSeenStore lastSeen([prefs] { return prefs; });
        TranscriptApi transcripts(live.auth.http);
        auto adapter = std::make_shared<LiveTransportChatAdapter>(live.transport);
        int mcp = 0;
        ChatController chat(lastSeen, [] { return std::optional<QString>(QStringLiteral("en")); }, [&mcp](const McpStatusEvent&) { ++mcp; },
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            transcripts, adapter);
        chat.onStart();

        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::authed));
        chat.startNewSession();
        const QString sid = chat.activeSessionId().value();
        chat.sendUserMessage(QStringLiteral("#todo"));
        QVERIFY(live.waitForEvent<MessageStop>(sid, 15000));
        QVERIFY(QTest::qWaitFor([&] { return !chat.isStreaming(); }, 5000));

        // Only well-formed, known events were published, and the answer is whole.
        for (const auto& e : live.events)
            QVERIFY(!std::holds_alternative<UnknownServerEvent>(*e) || flags.contains(QStringLiteral("--fault-unknown-every")));
        const QString atKernel = assistantTextAtKernel(live.auth.http, sid);
        QVERIFY(!atKernel.isEmpty());
        QCOMPARE(live.answerText(sid), atKernel);

        // The chat shows the user's message and the answer exactly as the kernel stored it.
        const ChatMessageList& messages = chat.messages()->list();
        QVERIFY(!messages.empty());
        QCOMPARE(messages.front()->role, MessageRole::user);
        QCOMPARE(messages.front()->text, QStringLiteral("#todo"));
        QString shown;
        for (const auto& m : messages)
            if (m->role == MessageRole::assistant)
                shown += m->text;
        QCOMPARE(shown, atKernel);
        QVERIFY(chat.todos()->rowCount() > 0);
        QCOMPARE(mcp, 2);
    }

    void replyBodiesOfTheWrongKindGiveClearErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html page") << QByteArray("<html><body>gateway</body></html>") << QByteArray("text/html") << "expected JSON object";
        QTest::newRow("broken json") << QByteArray("{\"access_token\":") << QByteArray("application/json") << "expected JSON object";
        QTest::newRow("array") << QByteArray("[1,2,3]") << QByteArray("application/json") << "expected JSON object";
        QTest::newRow("string") << QByteArray("\"ok\"") << QByteArray("application/json") << "expected JSON object";
        QTest::newRow("wrong shape") << QByteArray("{\"access_token\":42,\"expires_in\":\"soon\"}") << QByteArray("application/json")
                                     << "login response missing required fields";
    }
    void replyBodiesOfTheWrongKindGiveClearErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        MiniHttpServer server([&](const MiniHttpServer::Request&) { return Reply { 200, body, contentType, false, {} }; });
        AuthStack c(server.baseUrl(), prefsPath());
        try {
            waitForTask(c.api.login(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
            QFAIL("a reply that is not a login response was accepted");
        } catch (const ContractException& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        // Through the controller: a failed sign-in with a message, no session, nothing stored.
        QVERIFY(c.startAndSettle());
        QVERIFY(!waitForTask(c.controller.login(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery"), false)));
        QVERIFY(!c.controller.isSignedIn());
        QVERIFY(!c.controller.errorText().isEmpty());
        QVERIFY(!c.storedRefreshToken());
    }

    void aKernelThatNeverAnswersTimesOut()
    {
        // Accepts connections and reads, never writes a byte.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket*> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = silent.nextPendingConnection())
                held << s;
        });
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());

        KernelApiConfig config(base);
        config.setRequestTimeoutForTesting(std::chrono::milliseconds(800));
        KernelApiHttpClient http(config, [] { return std::optional<QString>(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(TimeoutException, waitForTask(http.getJson(QStringLiteral("/v1/auth/me"))));
        QVERIFY(clock.elapsed() < 5000);

        LiveTransport transport { KernelApiConfig(base) };
        auto timer = std::make_shared<ManualReconnectTimer::Shared>();
        transport.setReconnectTimerForTesting(std::make_unique<ManualReconnectTimer>(timer));
        transport.setConnectTimeoutForTesting(std::chrono::milliseconds(800));
        clock.restart();
        waitForTask(transport.connect(QStringLiteral("a.b.c")));
        QVERIFY(QTest::qWaitFor([&] { return transport.state() == LiveState::closed; }, 5000));
        QVERIFY(transport.reconnectPending());
        QVERIFY(!transport.hasChannel());
        QVERIFY(!held.isEmpty());
        qDeleteAll(held);
    }
};

QTEST_GUILESS_MAIN(TestFaultIntegration)
#include "tst_fault_integration.moc"
