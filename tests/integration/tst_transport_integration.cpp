#include "live_stack.h"

#include <QTemporaryDir>
#include <QtTest>

// The live transport over a real socket to the reference kernel.
class TestTransportIntegration : public QObject {
    Q_OBJECT

    QTemporaryDir _home;
    QString prefsPath() const { return _home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"); }

    static int countState(const std::vector<LiveState>& states, LiveState s)
    {
        return static_cast<int>(std::count(states.begin(), states.end(), s));
    }

private slots:
    void roundTripStreamsAnAnswer()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());

        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::authed));
        QVERIFY(live.waitForEvent<McpStatusEvent>({}, 5000, 2));
        QVERIFY(std::holds_alternative<AuthAck>(*live.events.front()));

        const QString sid = newSessionId();
        live.ask(sid, QStringLiteral("hello from the integration test"));
        QVERIFY(live.waitForEvent<SessionReady>(sid));
        QVERIFY(live.waitForEvent<MessageStop>(sid, 15000));

        // In order: session_ready first, reasoning and text before the one message_stop, which ends the stream.
        std::vector<ServerEventPtr> mine;
        for (const auto& e : live.events)
            if (sessionIdOf(*e) == sid && !std::holds_alternative<TenantEvent>(*e))
                mine.push_back(e);
        QVERIFY(mine.size() > 3);
        QVERIFY(std::holds_alternative<SessionReady>(*mine.front()));
        QVERIFY(std::holds_alternative<MessageStop>(*mine.back()));
        QCOMPARE(live.eventsOf<MessageStop>(sid).size(), size_t(1));
        QVERIFY(!live.eventsOf<ThinkingDelta>(sid).empty());
        QVERIFY2(live.answerText(sid).contains(QLatin1String("hello from the integration test")), qPrintable(live.answerText(sid)));
        const MessageStop stop = live.eventsOf<MessageStop>(sid).front();
        QVERIFY(stop.promptTokens.value_or(0) > 0);
        QVERIFY(stop.completionTokens.value_or(0) > 0);
        QVERIFY(!stop.stopReason || *stop.stopReason != QLatin1String("cancelled"));
        QVERIFY(live.eventsOf<ErrorEvent>().empty());

        waitForTask(live.transport.close());
        QCOMPARE(live.transport.state(), LiveState::closed);
        QVERIFY(!live.transport.reconnectPending());
    }

    void rejectedAuthFrameRefreshesAndReconnects_data()
    {
        QTest::addColumn<bool>("withRefresh");
        QTest::newRow("refresh callback") << true;
        QTest::newRow("no refresh callback") << false;
    }
    void rejectedAuthFrameRefreshesAndReconnects()
    {
        QFETCH(bool, withRefresh);
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--fault-reject-auth", "1" }), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());
        if (!withRefresh)
            live.transport.setRefreshAccess(nullptr);
        const QString firstToken = live.token();
        const int writesBefore = live.auth.secrets->writes;

        waitForTask(live.transport.connect(firstToken));
        if (!withRefresh) {
            QVERIFY(live.waitForState(LiveState::error));
            QCOMPARE(live.transport.lastError(), std::optional<QString>(QStringLiteral("invalid_token_no_refresh")));
            QVERIFY(!live.transport.reconnectPending());
            return;
        }
        QVERIFY(live.waitForState(LiveState::authed));
        QCOMPARE(live.refreshes, 1);
        // The controller took a new sign-in from the kernel (the access token itself may
        // read the same when issued within the same second).
        QCOMPARE(live.auth.secrets->writes, writesBefore + 1);
        QCOMPARE(countState(live.states, LiveState::refreshingAuth), 1);
        QCOMPARE(live.eventsOf<AuthAck>().size(), size_t(1));
        // The rejection is the transport's business: nobody else hears of it.
        QVERIFY(live.eventsOf<ErrorEvent>().empty());

        const QString sid = newSessionId();
        live.ask(sid, QStringLiteral("after the refresh"));
        QVERIFY(live.waitForEvent<MessageStop>(sid, 15000));
    }

    // A kernel that refuses every auth frame while the HTTP refresh works: a few
    // refreshes with back-off between them, then the transport says so and stops.
    void kernelRefusingEveryTokenIsNotStormed()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--fault-reject-auth", "1000000" }), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());
        waitForTask(live.transport.connect(live.token()));

        // Only the reconnects after back-off are fired here; each would otherwise wait 2 and 4 s.
        for (int i = 0; i < 10 && live.transport.state() != LiveState::error; ++i) {
            QVERIFY(QTest::qWaitFor([&] { return live.transport.reconnectPending() || live.transport.state() == LiveState::error; }, 10000));
            live.timer->fire();
        }
        QVERIFY(live.waitForState(LiveState::error));
        QTest::qWait(300);
        QCOMPARE(live.transport.state(), LiveState::error);
        QCOMPARE(live.transport.lastError(), std::optional<QString>(QStringLiteral("invalid_token_refused")));
        QCOMPARE(live.refreshes, LiveTransport::maxRefreshesForRejectedTokens);
        QCOMPARE(live.timer->starts, 2);
        QVERIFY(live.auth.controller.isSignedIn()); // the sign-in itself is fine
    }

    void dropMidAnswerThenResumeAfterTheLastEntry()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--fault-drop-after", "5" }), qPrintable(kernel.error()));
        LiveStack live(kernel, prefsPath());
        QVERIFY(live.signUp());
        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::authed));

        const QString sid = newSessionId();
        live.transport.registerActiveSession(sid, std::nullopt);
        live.ask(sid, QStringLiteral("#markdown"));
        QVERIFY(live.waitForState(LiveState::closed));
        QVERIFY(live.transport.reconnectPending());
        QVERIFY(live.eventsOf<MessageStop>(sid).empty()); // the answer was cut off
        const QString partial = live.answerText(sid);

        // What the client holds: the transcript up to the user's message, whose entry
        // id came with the tenant's notice on the socket.
        KernelApiHttpClient& http = live.auth.http;
        std::optional<QString> held;
        for (const TenantEvent& e : live.eventsOf<TenantEvent>(sid))
            if (e.kind == QLatin1String("transcript_appended") && !held)
                held = e.rowId;
        QVERIFY(held);
        const QString firstUuid = *held;
        const Json all = waitForTask(http.getJson(QStringLiteral("/v1/sessions/%1/transcript").arg(sid)))["entries"];
        QVERIFY(!all.empty());
        QCOMPARE(json::string(all[0], "uuid"), held);
        QCOMPARE(json::string(all[0], "type"), std::optional<QString>(QStringLiteral("user")));
        live.transport.registerActiveSession(sid, firstUuid);

        const size_t before = live.events.size();
        QVERIFY(live.timer->fire());
        QVERIFY(live.waitForState(LiveState::authed));
        QVERIFY(live.waitForEvent<SessionResumed>(sid));
        QCOMPARE(live.transport.activeAfterUuid(), std::optional<QString>(firstUuid));
        QVERIFY(live.events.size() > before);

        // The answer went on at the kernel; what follows the held entry is the whole of it.
        Json entries;
        QVERIFY(QTest::qWaitFor([&] {
            entries = waitForTask(http.getJson(QStringLiteral("/v1/sessions/%1/transcript?cursor=%2&direction=after").arg(sid, firstUuid)))["entries"];
            return !entries.empty() && json::string(entries.back()["message"], "content").value_or(QString()).endsWith(QLatin1String("That is the whole tour."));
        }, 10000));
        for (const Json& e : entries)
            QVERIFY(json::string(e, "uuid") != std::optional<QString>(firstUuid));
        const QString full = *json::string(entries.back()["message"], "content");
        QVERIFY2(full.startsWith(partial), qPrintable(partial));
    }
};

QTEST_GUILESS_MAIN(TestTransportIntegration)
#include "tst_transport_integration.moc"
