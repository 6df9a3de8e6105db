/*
 * Covers what the live transport does when things go wrong: lost sockets, rejected or expiring
 * tokens, failed refreshes and shutdown in the middle of work. A loss leads to closed plus a
 * scheduled reconnect, while a definite rejection leads to error with none. The server scripts the
 * fault, RefreshStub plays the token refresh, and the fake timer shows whether and when a
 * reconnect was scheduled. Checks that something must not happen come after a short wait, which
 * gives a wrong reconnect time to appear.
 */
#include "support/mini_websocket_server.h"
#include "support/wait_for.h"
#include "transport/application/live_transport.h"
#include "transport_fixture.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

using S = LiveState;
using Kind = LiveRefreshOutcome::Kind;

// Needed for outcomes to be used as a test data column.
Q_DECLARE_METATYPE(LiveRefreshOutcome)

namespace {

// The refresh callback, answering what the test decides; it can be held until
// the test releases it.
class RefreshStub : public QObject {
    Q_OBJECT
public:
    LiveRefreshOutcome outcome = LiveRefreshOutcome::transientError();
    bool hold = false;
    bool throwInstead = false;
    int calls = 0;

    // Only a call already waiting is woken. A release sent before the callback reaches its wait is
    // lost.
    void release() { emit released(); }

    // The returned callback refers to this stub, so the stub and the callback must both outlive a
    // call that is still being held.
    LiveTransport::RefreshAccess callback()
    {
        return [this]() -> QCoro::Task<LiveRefreshOutcome> {
            ++calls;
            // The answer is chosen only after the wait, so a test may still change outcome or
            // throwInstead while the call is held.
            if (hold)
                co_await qCoro(this, &RefreshStub::released);
            if (throwInstead)
                throw std::runtime_error("refresh blew up");
            co_return outcome;
        };
    }

signals:
    void released();
};

// A free loopback port: bound once, then released.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe stops listening when the function
    // returns, so connecting to that port is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Rejects the stale token with invalid_token and acknowledges any other.
MiniWebSocketServer::FrameHandler rejecting(const QString& staleToken)
{
    // The token is captured by value because the handler outlives this function's argument. Frames
    // other than auth, such as a resume, get no answer.
    return [staleToken](MiniWebSocketServer& server, int connection, const QString& frame) {
        if (frame == authFrame(staleToken))
            server.send(connection, R"({"type":"error","code":"invalid_token","message":"expired"})");
        else if (frame.startsWith(QLatin1String(R"({"type":"auth",)")))
            server.send(connection, R"({"type":"auth_ack","tenantId":"t1"})");
    };
}

} // namespace

// Losses, back-off, token refresh and shutdown of the live transport.
class TestLiveTransportFaults : public QObject {
    Q_OBJECT

private slots:
    // 1, 2, 4, 8, then 10 s, until an auth_ack resets the count.
    void backoffSchedule()
    {
        MiniWebSocketServer server;
        // The handler reads this flag by reference, so the test can switch the same server from
        // dropping to accepting halfway through.
        bool dropEveryConnection = true;
        QObject::connect(&server, &MiniWebSocketServer::connectionOpened, &server, [&](int c) {
            if (dropEveryConnection)
                server.closeConnection(c);
        });
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        transport.connect(tokenExpiringIn(3600));

        // Each round waits for one loss and then fires the pending reconnect, which causes the
        // next. Since fire() empties the timer first, the wait in the next round cannot succeed on
        // the old callback.
        for (int run = 1; run <= 6; ++run) {
            QTRY_VERIFY(timer->active());
            QCOMPARE(transport.state(), S::closed);
            QCOMPARE(transport.attempts(), run);
            timer->fire();
        }
        QTRY_VERIFY(timer->active());
        // The first connect and six fired reconnects make seven losses, so there are seven delays.
        // Doubling would give 16 s at the fifth, which the 10 s ceiling cuts off.
        QCOMPARE(timer->startSeconds(), (std::vector<qint64> { 1, 2, 4, 8, 10, 10, 10 }));

        dropEveryConnection = false;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        timer->fire();
        QTRY_COMPARE(transport.state(), S::authed);
        // The acknowledgement clears the count. The earlier connections reached the server too but
        // got no auth_ack, and the count kept growing.
        QCOMPARE(transport.attempts(), 0);

        server.closeConnection(server.lastConnection());
        QTRY_VERIFY(timer->active());
        // A fresh loss after the reset starts the schedule over at 1 s, not at the 10 s reached
        // before.
        QCOMPARE(timer->starts.back(), std::chrono::milliseconds(1000));
    }

    // A socket that fails reports an error and the end of its stream: two attempts,
    // one pending reconnect.
    void errorThenEndCountsTwoAttempts_data()
    {
        QTest::addColumn<bool>("serverDropsConnection");
        QTest::newRow("server drops the connection") << true;
        QTest::newRow("nothing listens") << false;
    }

    void errorThenEndCountsTwoAttempts()
    {
        QFETCH(bool, serverDropsConnection);
        MiniWebSocketServer server;
        // The first frame to arrive is the auth frame, so the connection is aborted after opening
        // but before it is acknowledged.
        server.setFrameHandler([](MiniWebSocketServer& s, int c, const QString&) { s.abortConnection(c); });
        const QString baseUrl = serverDropsConnection ? server.baseUrl()
                                                      : QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        LiveTransport transport { KernelApiConfig(baseUrl) };
        auto timer = useFakeTimer(transport);
        StateLog log(transport);
        transport.connect(tokenExpiringIn(3600));

        QTRY_COMPARE(transport.attempts(), 2);
        QTest::qWait(100); // and no third
        QCOMPARE(transport.attempts(), 2);
        // The error takes the first step of the back-off and the end of the stream the second. The
        // second start replaces the first callback, so a single reconnect waits, with the 2 s
        // delay.
        QCOMPARE(timer->startSeconds(), (std::vector<qint64> { 1, 2 }));
        QVERIFY(timer->active());
        // closed is published once for each of the two reports, even though the state does not
        // change the second time.
        QCOMPARE(log.states, (QList<S> { S::connecting, S::closed, S::closed }));
        QVERIFY(!transport.hasChannel());
    }

    void connectTimeoutCountsAsLoss()
    {
        // The TCP connection succeeds but the WebSocket handshake never finishes, so the connect
        // timeout is the only thing that can end the attempt.
        QTcpServer silent; // accepts, never answers the upgrade
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        LiveTransport transport(KernelApiConfig(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
        transport.setConnectTimeoutForTesting(std::chrono::milliseconds(300));
        auto timer = useFakeTimer(transport);
        QElapsedTimer clock;
        clock.start();
        transport.connect(tokenExpiringIn(3600));

        QTRY_COMPARE(transport.attempts(), 2);
        // The timeout is 300 ms; the 10 ms of slack allows for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(transport.state(), S::closed);
        QCOMPARE(timer->startSeconds(), (std::vector<qint64> { 1, 2 }));
    }

    void invalidTokenWithoutRefresh()
    {
        MiniWebSocketServer server;
        const QString token = tokenExpiringIn(3600);
        // The rejection is followed at once by a close, so the transport sees a socket end just
        // after it has given up. That end must not be handled as an ordinary loss.
        server.setFrameHandler([&](MiniWebSocketServer& s, int c, const QString&) {
            s.send(c, R"({"type":"error","code":"invalid_token","message":"expired"})");
            s.closeConnection(c);
        });
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        StateLog log(transport);
        EventLog events(transport);
        transport.connect(token);

        QTRY_COMPARE(transport.state(), S::error);
        // Without a refresh callback there is no way to get another token, and the state stays at
        // error with this reason.
        QCOMPARE(transport.lastError(), std::optional<QString>("invalid_token_no_refresh"));
        QTRY_VERIFY(!server.isOpen(0));
        QTest::qWait(100);
        // The socket's end did not schedule a reconnect with the rejected token.
        QCOMPARE(log.states, (QList<S> { S::connecting, S::error }));
        QVERIFY(timer->starts.empty());
        QCOMPARE(server.connectionCount(), 1);
        // The rejection shows only in state and lastError; it is not passed on as an ErrorEvent.
        QVERIFY(events.events.isEmpty());
    }

    void invalidTokenWithRefresh_data()
    {
        QTest::addColumn<LiveRefreshOutcome>("outcome");
        QTest::addColumn<bool>("throwInstead");
        QTest::addColumn<QList<S>>("states");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("reconnectsScheduled");

        const QString fresh = tokenExpiringIn(3600, "fresh");
        // The new token is used at once on a second connection, so two connections are expected
        // and no timer start.
        QTest::newRow("new token") << LiveRefreshOutcome::ok(fresh) << false
                                   << QList<S> { S::connecting, S::refreshingAuth, S::connecting, S::authed } << QString() << 2
                                   << 0;
        // A rejected refresh token is final: the reason is kept behind the auth_rejected: prefix
        // and no reconnect is scheduled.
        QTest::newRow("refresh token rejected") << LiveRefreshOutcome::authRejected("http_401") << false
                                                << QList<S> { S::connecting, S::refreshingAuth, S::error }
                                                << "auth_rejected:http_401" << 1 << 0;
        // A transient failure is treated like a loss: closed, no error text, and one reconnect
        // left to the timer.
        QTest::newRow("transient failure") << LiveRefreshOutcome::transientError() << false
                                           << QList<S> { S::connecting, S::refreshingAuth, S::closed } << QString() << 1
                                           << 1;
        // The outcome says ok, but the stub throws before returning it. The exception must have
        // the same effect as a transient failure.
        QTest::newRow("refresh throws") << LiveRefreshOutcome::ok(fresh) << true
                                        << QList<S> { S::connecting, S::refreshingAuth, S::closed } << QString() << 1 << 1;
    }

    void invalidTokenWithRefresh()
    {
        QFETCH(LiveRefreshOutcome, outcome);
        QFETCH(bool, throwInstead);
        QFETCH(QList<S>, states);
        QFETCH(QString, lastError);
        QFETCH(int, connections);
        QFETCH(int, reconnectsScheduled);

        MiniWebSocketServer server;
        // Valid for an hour, so the transport's own expiry check lets it pass and the rejection
        // has to come from the server.
        const QString stale = tokenExpiringIn(3600, "stale");
        server.setFrameHandler(rejecting(stale));
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        RefreshStub refresh;
        refresh.outcome = outcome;
        refresh.throwInstead = throwInstead;
        transport.setRefreshAccess(refresh.callback());
        StateLog log(transport);
        EventLog events(transport);
        transport.connect(stale);

        // Waiting for the number of states and then a little longer lets the next comparison catch
        // a surplus state as well as a wrong one.
        QTRY_COMPARE(log.states.size(), states.size());
        QTest::qWait(100);
        QCOMPARE(log.states, states);
        // One rejection must cause exactly one refresh, also when that refresh fails.
        QCOMPARE(refresh.calls, 1);
        QCOMPARE(transport.lastError().value_or(QString()), lastError);
        QCOMPARE(server.connectionCount(), connections);
        QCOMPARE(static_cast<int>(timer->starts.size()), reconnectsScheduled);
        QTRY_VERIFY(!server.isOpen(0)); // the rejected socket was let go
        QCOMPARE(events.count<ErrorEvent>(), 0); // invalid_token is never published
        // Only the row with a new token opens a second connection, and its first frame must carry
        // that token.
        if (connections == 2)
            QCOMPARE(server.frames(1).value(0), authFrame(outcome.accessToken));
    }

    // A token that expires within 30 s is refreshed before any socket opens.
    void expiringTokenRefreshesFirst_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("withCallback");
        QTest::addColumn<QString>("refreshed");
        QTest::addColumn<int>("refreshCalls");
        QTest::addColumn<QString>("sent");

        // The two lifetimes lie 10 s either side of the 30 s limit, so the few moments a test
        // takes to run do not move them across it.
        const QString soon = tokenExpiringIn(20, "soon");
        const QString later = tokenExpiringIn(40, "later");
        const QString fresh = tokenExpiringIn(3600, "fresh");
        const QString freshButShort = tokenExpiringIn(10, "short");
        const QString unreadable = QStringLiteral("aGVhZA.bm90IGpzb24.c2ln");
        QTest::newRow("expires in 20 s") << soon << true << fresh << 1 << fresh;
        QTest::newRow("expires in 40 s") << later << true << fresh << 0 << later;
        // An expiry that cannot be read does not count as near, so the token is sent as it is and
        // the server decides.
        QTest::newRow("unreadable token") << unreadable << true << fresh << 0 << unreadable;
        // Without a callback even a token about to expire is used, since nothing could replace it.
        QTest::newRow("no callback") << soon << false << fresh << 0 << soon;
        // A fresh token that still looks short-lived (clock skew) is used, not refreshed again.
        QTest::newRow("fresh token short too") << soon << true << freshButShort << 1 << freshButShort;
    }

    void expiringTokenRefreshesFirst()
    {
        QFETCH(QString, token);
        QFETCH(bool, withCallback);
        QFETCH(QString, refreshed);
        QFETCH(int, refreshCalls);
        QFETCH(QString, sent);

        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        useFakeTimer(transport);
        RefreshStub refresh;
        refresh.outcome = LiveRefreshOutcome::ok(refreshed);
        if (withCallback)
            transport.setRefreshAccess(refresh.callback());
        StateLog log(transport);
        transport.connect(token);

        QTRY_COMPARE(transport.state(), S::authed);
        QCOMPARE(refresh.calls, refreshCalls);
        QCOMPARE(server.connectionCount(), 1);
        QCOMPARE(server.frames(0).value(0), authFrame(sent));
        // A refresh comes before connecting here, because no socket may open with the old token.
        // After an invalid_token the order is the other way round.
        const QList<S> expected = refreshCalls ? QList<S> { S::refreshingAuth, S::connecting, S::authed }
                                               : QList<S> { S::connecting, S::authed };
        QCOMPARE(log.states, expected);
    }

    void expiringTokenRefreshFails_data()
    {
        QTest::addColumn<LiveRefreshOutcome>("outcome");
        QTest::addColumn<S>("state");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<int>("reconnectsScheduled");
        QTest::newRow("rejected") << LiveRefreshOutcome::authRejected("no_refresh_token") << S::error
                                  << "auth_rejected:no_refresh_token" << 0;
        QTest::newRow("transient") << LiveRefreshOutcome::transientError() << S::closed << QString() << 1;
    }

    void expiringTokenRefreshFails()
    {
        QFETCH(LiveRefreshOutcome, outcome);
        QFETCH(S, state);
        QFETCH(QString, lastError);
        QFETCH(int, reconnectsScheduled);

        // No frame handler is needed: a failed refresh must end the attempt before any socket
        // opens.
        MiniWebSocketServer server;
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        RefreshStub refresh;
        refresh.outcome = outcome;
        transport.setRefreshAccess(refresh.callback());
        StateLog log(transport);
        // Waiting for the task means that the refresh and its handling are finished, so the checks
        // below need no retries.
        waitForTask(transport.connect(tokenExpiringIn(5)));

        // connecting is missing from the list because the attempt never got as far as a socket.
        QCOMPARE(log.states, (QList<S> { S::refreshingAuth, state }));
        QCOMPARE(transport.lastError().value_or(QString()), lastError);
        QCOMPARE(static_cast<int>(timer->starts.size()), reconnectsScheduled);
        QTest::qWait(50);
        QCOMPARE(server.connectionCount(), 0);
    }

    // After close() nothing reconnects: the pending reconnect is cancelled and the
    // token forgotten.
    void closeCancelsPendingReconnect()
    {
        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        transport.connect(tokenExpiringIn(3600));
        QTRY_COMPARE(transport.state(), S::authed);
        server.closeConnection(0);
        QTRY_VERIFY(timer->active());
        QCOMPARE(transport.attempts(), 1);

        // Created only now, so it records what close() publishes and nothing of the earlier
        // connect and loss.
        StateLog log(transport);
        waitForTask(transport.close());
        QVERIFY(!timer->active());
        // close() publishes closed even though the loss had already put the transport in that
        // state.
        QCOMPARE(log.states, (QList<S> { S::closed }));
        QCOMPARE(transport.attempts(), 0);
        QVERIFY(!transport.lastError());

        // This makes the forgotten token visible: with the token still kept, the call would open a
        // second connection.
        transport.reconnectNow(); // the token is gone
        QCOMPARE(transport.state(), S::error);
        QCOMPARE(transport.lastError(), std::optional<QString>("no_token"));
        QTest::qWait(50);
        QCOMPARE(server.connectionCount(), 1);
    }

    void closeEndsOpenSocket()
    {
        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        transport.registerActiveSession(QString("s1"), std::nullopt);
        transport.connect(tokenExpiringIn(3600));
        QTRY_COMPARE(transport.state(), S::authed);

        waitForTask(transport.close());
        QCOMPARE(transport.state(), S::closed);
        QVERIFY(!transport.hasChannel());
        QTRY_VERIFY(!server.isOpen(0));
        QTest::qWait(50);
        // A socket ended by close() is not a loss, so no reconnect may have been scheduled at any
        // point of this test.
        QVERIFY(timer->starts.empty());
        QCOMPARE(transport.activeSessionId(), std::optional<QString>("s1")); // kept for the next sign-in
        // With the socket gone, send() throws again as it does before the first connect, instead
        // of holding the frame back.
        QVERIFY_THROWS_EXCEPTION(TransportStateError, transport.send(CancelEvent { "s1" }));
    }

    // A refresh that completes after close() must not open a socket.
    void closeDuringRefresh_data()
    {
        QTest::addColumn<bool>("afterInvalidToken");
        QTest::newRow("before connecting") << false;
        QTest::newRow("after invalid_token") << true;
    }

    void closeDuringRefresh()
    {
        QFETCH(bool, afterInvalidToken);
        MiniWebSocketServer server;
        // The lifetime picks the path: 5 s triggers the refresh before any socket exists, while
        // 3600 s gets as far as the server and is refused there.
        const QString stale = afterInvalidToken ? tokenExpiringIn(3600, "stale") : tokenExpiringIn(5, "stale");
        server.setFrameHandler(rejecting(stale));
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        RefreshStub refresh;
        refresh.hold = true;
        refresh.outcome = LiveRefreshOutcome::ok(tokenExpiringIn(3600, "fresh"));
        transport.setRefreshAccess(refresh.callback());
        transport.connect(stale);
        QTRY_COMPARE(transport.state(), S::refreshingAuth);
        // This is 0 or 1 depending on the row, so the later check compares with it and not with a
        // fixed number.
        const int connectionsBefore = server.connectionCount();

        // The order matters: the refresh is still held when close() runs, and only then does it
        // deliver a valid token. The transport has to discard that late result.
        waitForTask(transport.close());
        refresh.release();
        QTest::qWait(100);
        QCOMPARE(refresh.calls, 1);
        QCOMPARE(transport.state(), S::closed);
        QCOMPARE(server.connectionCount(), connectionsBefore);
        QVERIFY(!timer->active());
    }

    void reconnectNow()
    {
        // Before any sign-in there is no token to connect with.
        {
            LiveTransport transport(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")));
            StateLog log(transport);
            transport.reconnectNow();
            // No connecting state comes first: the missing token is noticed before the address is
            // used.
            QCOMPARE(log.states, (QList<S> { S::error }));
            QCOMPARE(transport.lastErrorValue(), QVariant(QStringLiteral("no_token")));
        }
        // With a reconnect pending it connects at once and starts counting afresh;
        // an explicit connect supersedes the pending reconnect as well.
        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        const QString token = tokenExpiringIn(3600);
        transport.connect(token);
        QTRY_COMPARE(transport.state(), S::authed);
        server.closeConnection(0);
        QTRY_VERIFY(timer->active());

        transport.reconnectNow();
        // Checked before the event loop runs again, so the pending reconnect has to be cancelled
        // within the call itself. Left armed, it could later replace the new connection.
        QVERIFY(!timer->active());
        QCOMPARE(transport.attempts(), 0);
        QCOMPARE(transport.state(), S::connecting);
        QTRY_COMPARE(transport.state(), S::authed);
        // The caller passed no token, so this shows that the one from the last connect() was kept
        // across the loss.
        QCOMPARE(server.frames(1).value(0), authFrame(token));

        // Connections are numbered from 0 in the order they arrive, so 1 is the one opened by
        // reconnectNow().
        server.closeConnection(1);
        QTRY_VERIFY(timer->active());
        transport.connect(token);
        QVERIFY(!timer->active());
        QTRY_COMPARE(transport.state(), S::authed);
        // One connection each from the first connect, reconnectNow() and the last connect. A
        // fourth would mean that a superseded reconnect had still run.
        QCOMPARE(server.connectionCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestLiveTransportFaults)
#include "tst_live_transport_faults.moc"
