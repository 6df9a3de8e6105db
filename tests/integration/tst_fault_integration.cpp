#include "chat/application/chat_controller.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "chat/application/message_list_model.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "chat/data/transcript_mapper.h"
#include "live_stack.h"
#include "realtime/application/tenant_event_dispatcher.h"
#include "support/mini_http_server.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using Reply = MiniHttpServer::Reply;
using std::chrono::milliseconds;

namespace {

// The transport's real reconnect timer, noting every delay it is given and every
// shot that fires.
class RecordingReconnectTimer final : public ReconnectTimer {
public:
    struct Log {
        std::vector<milliseconds> scheduled;
        std::vector<milliseconds> fired;
    };
    explicit RecordingReconnectTimer(std::shared_ptr<Log> log)
        : _log(std::move(log))
    {
    }
    void start(milliseconds delay, std::function<void()> onFire) override
    {
        _log->scheduled.push_back(delay);
        _real->start(delay, [log = _log, delay, onFire = std::move(onFire)] {
            log->fired.push_back(delay);
            onFire();
        });
    }
    void cancel() override { _real->cancel(); }
    bool isActive() const override { return _real->isActive(); }

private:
    std::shared_ptr<Log> _log;
    std::unique_ptr<ReconnectTimer> _real = makeQtReconnectTimer();
};

QString secondsOf(const std::vector<milliseconds>& delays)
{
    QStringList l;
    for (const milliseconds d : delays)
        l << QString::number(d.count() / 1000.0);
    return l.join(QLatin1Char(' '));
}

// A conversation as rows of role and text, the way the chat lists it.
QStringList rowsOf(const ChatMessageList& messages)
{
    QStringList rows;
    for (const auto& m : messages)
        rows << messageRoleName(m->role) + QStringLiteral(": ") + m->text;
    return rows;
}

} // namespace

// The chat engine, started, over a live stack's transport and HTTP client.
struct ChatOverLive {
    explicit ChatOverLive(LiveStack& live)
        : prefs(live.auth.prefs)
        , transcripts(live.auth.http)
        , adapter(std::make_shared<LiveTransportChatAdapter>(live.transport))
    {
        chat.onStart();
    }
    // Connects, opens a new conversation, asks, and waits until the answer has ended.
    // Yields the conversation's id, or nothing when a step did not happen in time.
    std::optional<QString> connectAndAsk(LiveStack& live, const QString& text)
    {
        waitForTask(live.transport.connect(live.token()));
        if (!live.waitForState(LiveState::authed))
            return std::nullopt;
        chat.startNewSession();
        const QString sid = chat.activeSessionId().value();
        chat.sendUserMessage(text);
        if (!live.waitForEvent<MessageStop>(sid, 15000) || !QTest::qWaitFor([&] { return !chat.isStreaming(); }, 5000))
            return std::nullopt;
        return sid;
    }
    std::shared_ptr<PreferencesStore> prefs;
    LastSeenStore lastSeen { [this] { return prefs; } };
    TranscriptApi transcripts;
    std::shared_ptr<LiveTransportChatAdapter> adapter;
    int mcpStatuses = 0;
    ChatController chat { lastSeen, [] { return std::optional<QString>(QStringLiteral("en")); },
        [this](const McpStatusEvent&) { ++mcpStatuses; },
        []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, transcripts, adapter };
};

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

    // The stored transcript as the chat would show it, and the uuid of its last entry.
    static std::pair<QStringList, QString> storedConversation(KernelApiHttpClient& http, const QString& sid)
    {
        TranscriptApi api(http);
        const TranscriptPage page = waitForTask(api.page(sid, std::nullopt, QLatin1String(TranscriptApi::kBefore)));
        return { rowsOf(TranscriptMapper().toMessages(page.entries)), page.entries.empty() ? QString() : page.entries.back().uuid };
    }

private slots:
    void kernelKilledMidAnswerAndRestartedOnTheSamePort_data()
    {
        QTest::addColumn<bool>("reopened");
        QTest::newRow("conversation opened from its transcript") << true;
        QTest::newRow("conversation started here") << false;
    }
    void kernelKilledMidAnswerAndRestartedOnTheSamePort()
    {
        QFETCH(bool, reopened);
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "25" }), qPrintable(kernel.error()));
        const QUrl before = kernel.url();
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());
        auto reconnects = std::make_shared<RecordingReconnectTimer::Log>();
        live.transport.setReconnectTimerForTesting(std::make_unique<RecordingReconnectTimer>(reconnects));

        ChatOverLive stack(live);
        ChatController& chat = stack.chat;
        // The kernel's notices of appended entries reach the chat, as after sign-in.
        TenantEventDispatcher tenantEvents(live.transport);
        tenantEvents.transcriptAppendedListeners.add([&chat](const QString& sessionId, const QString&) {
            [](ChatController& c, QString id) -> QCoro::Task<void> { co_await c.applyTenantEvent(id); }(chat, sessionId);
        });
        tenantEvents.start();

        // A first exchange, then possibly the conversation opened again from its stored
        // transcript. Either way the client learns the uuid of the last stored entry
        // (else from the kernel's notices of appended entries).
        const std::optional<QString> first = stack.connectAndAsk(live, QStringLiteral("hello"));
        QVERIFY(first);
        const QString sid = *first;
        if (reopened)
            waitForTask(chat.resumeSession(sid));
        const auto [storedBefore, lastUuid] = storedConversation(live.auth.http, sid);
        QVERIFY(!lastUuid.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return live.transport.activeAfterUuid() == std::optional<QString>(lastUuid); }, 5000));
        QCOMPARE(live.transport.activeSessionId(), std::optional<QString>(sid));
        QCOMPARE(rowsOf(chat.messages()->list()), storedBefore);

        // A long answer, streamed piece by piece; the kernel dies in the middle of it.
        const qsizetype answeredBefore = live.answerText(sid).size();
        chat.sendUserMessage(QStringLiteral("#long 2"));
        QVERIFY(QTest::qWaitFor([&] { return live.answerText(sid).size() >= answeredBefore + 200; }, 15000));
        QVERIFY(chat.isStreaming());
        const size_t resumedBefore = live.eventsOf<SessionResumed>(sid).size();
        const size_t acksBefore = live.eventsOf<AuthAck>().size();
        // The transport sends its resume before it publishes the auth_ack.
        std::vector<std::optional<QString>> resumedAfter;
        QObject::connect(&live.transport, &LiveTransport::eventReceived, &chat, [&](const ServerEventPtr& e) {
            if (std::holds_alternative<AuthAck>(*e))
                resumedAfter.push_back(live.transport.activeAfterUuid());
        });
        QElapsedTimer down;
        down.start();
        kernel.kill();
        QVERIFY(!kernel.isRunning());
        QVERIFY(QTest::qWaitFor([&] { return !chat.isStreaming(); }, 5000));
        // The kernel's notice of the question's own entry may have been loaded before the
        // kill or may have died with it; either way the client resumes after the last entry
        // it has, and nothing can reach it while the kernel is down.
        const std::optional<QString> afterAtKill = live.transport.activeAfterUuid();
        QVERIFY(afterAtKill.has_value());

        // Down until the back-off has reached its ceiling, then back on the same port
        // with the same data.
        QVERIFY(QTest::qWaitFor([&] { return !reconnects->scheduled.empty() && reconnects->scheduled.back() == milliseconds(10000); }, 40000));
        QVERIFY2(kernel.restart(20000, true), qPrintable(kernel.error()));
        QCOMPARE(kernel.url(), before);
        QVERIFY(live.waitForEvent<AuthAck>({}, 15000, acksBefore + 1));
        const qint64 downFor = down.elapsed();

        // Each run of the back-off took the next step of 1, 2, 4, 8 and then 10 s. A lost
        // socket reports a failure and then the end of its stream, each counting as an
        // attempt with the second replacing the first's timer: so the attempts that ran
        // waited 2, 8 and then 10 s, and the one after the restart succeeded.
        const std::vector<milliseconds> ladder { milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000), milliseconds(10000) };
        QVERIFY(reconnects->scheduled.size() >= ladder.size());
        QCOMPARE(std::vector<milliseconds>(reconnects->scheduled.begin(), reconnects->scheduled.begin() + ladder.size()), ladder);
        for (size_t i = ladder.size(); i < reconnects->scheduled.size(); ++i)
            QCOMPARE(reconnects->scheduled[i], milliseconds(10000));
        milliseconds waited { 0 };
        for (const milliseconds d : reconnects->fired)
            waited += d;
        const QString observed = QStringLiteral("scheduled %1 s; attempts after %2 s; down %3 ms")
                                     .arg(secondsOf(reconnects->scheduled), secondsOf(reconnects->fired))
                                     .arg(downFor);
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(downFor >= waited.count() * 95 / 100 && downFor < waited.count() + 3000, qPrintable(observed));
        QVERIFY2(reconnects->fired == (std::vector<milliseconds> { milliseconds(2000), milliseconds(8000), milliseconds(10000) }),
            qPrintable(observed));
        qInfo("%s", qPrintable(observed));

        // The conversation was resumed after the last entry the client had.
        QCOMPARE(live.transport.activeSessionId(), std::optional<QString>(sid));
        QCOMPARE(resumedAfter, (std::vector<std::optional<QString>> { afterAtKill }));
        QVERIFY(live.waitForEvent<SessionResumed>(sid, 10000, resumedBefore + 1));

        // What the chat shows is what the kernel stored: nothing lost, nothing twice.
        QStringList stored;
        QTest::qWaitFor([&] {
            stored = storedConversation(live.auth.http, sid).first;
            return rowsOf(chat.messages()->list()) == stored;
        }, 10000);
        QCOMPARE(rowsOf(chat.messages()->list()), stored);
        QVERIFY(stored.size() > storedBefore.size());
        QCOMPARE(stored.mid(0, storedBefore.size()), storedBefore);
        QCOMPARE(stored.count(QStringLiteral("user: #long 2")), 1);

        // The same conversation goes on.
        const size_t stops = live.eventsOf<MessageStop>(sid).size();
        chat.sendUserMessage(QStringLiteral("still there?"));
        QVERIFY(live.waitForEvent<MessageStop>(sid, 15000, stops + 1));
        QVERIFY(QTest::qWaitFor([&] { return !chat.isStreaming(); }, 5000));
        stored = storedConversation(live.auth.http, sid).first;
        QCOMPARE(stored.count(QStringLiteral("user: still there?")), 1);
        QCOMPARE(rowsOf(chat.messages()->list()), stored);
    }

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

        ChatOverLive stack(live);
        ChatController& chat = stack.chat;
        const int& mcp = stack.mcpStatuses;

        const std::optional<QString> asked = stack.connectAndAsk(live, QStringLiteral("#todo"));
        QVERIFY(asked);
        const QString sid = *asked;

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
