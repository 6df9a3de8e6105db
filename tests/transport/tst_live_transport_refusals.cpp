// A kernel that refuses the live connection: tokens rejected again and again,
// sockets closed with the server's own code.
#include "support/mini_websocket_server.h"
#include "transport/application/live_transport.h"
#include "transport_fixture.h"

#include <QtTest>

using S = LiveState;

namespace {

const QString kInvalidToken = QStringLiteral(R"({"type":"error","code":"invalid_token","message":"refused"})");

} // namespace

class TestLiveTransportRefusals : public QObject {
    Q_OBJECT

private slots:
    // Every auth frame gets invalid_token while the refresh succeeds: the first
    // rejection reconnects at once, later ones wait their back-off, and after three
    // refreshed tokens the transport stops and says why.
    void refusedRefreshedTokensBackOffThenStop()
    {
        MiniWebSocketServer server;
        server.setFrameHandler([](MiniWebSocketServer& s, int c, const QString&) { s.send(c, kInvalidToken); });
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        int refreshes = 0;
        const QString fresh = tokenExpiringIn(3600, QStringLiteral("fresh"));
        transport.setRefreshAccess([&]() -> QCoro::Task<LiveRefreshOutcome> {
            ++refreshes;
            co_return LiveRefreshOutcome::ok(fresh);
        });
        StateLog log(transport);
        transport.connect(tokenExpiringIn(3600, QStringLiteral("stale")));

        // Rejection 1: refreshed and sent again at once, counted as an attempt.
        // Rejections 2 and 3: refreshed, then 2 and 4 s of back-off.
        for (int waited = 0; waited < 2; ++waited) {
            QTRY_VERIFY(timer->active());
            QCOMPARE(transport.state(), S::closed);
            timer->fire();
        }
        QTRY_COMPARE(transport.state(), S::error);
        QTest::qWait(100);
        QCOMPARE(transport.state(), S::error);
        QCOMPARE(transport.lastError(), std::optional<QString>("invalid_token_refused"));
        QCOMPARE(refreshes, LiveTransport::maxRefreshesForRejectedTokens);
        QCOMPARE(server.connectionCount(), 4);
        QCOMPARE(timer->startSeconds(), (std::vector<qint64> { 2, 4 }));
        QVERIFY(!timer->active());
        for (int c = 1; c < 4; ++c)
            QCOMPARE(server.frames(c).value(0), authFrame(fresh));
        QCOMPARE(log.states.count(S::refreshingAuth), 3);

        // A retry starts afresh: one more socket, one more refresh, and the server is
        // accepted once it accepts.
        server.setFrameHandler([](MiniWebSocketServer& s, int c, const QString&) {
            s.send(c, c == 4 ? kInvalidToken : QStringLiteral(R"({"type":"auth_ack","tenantId":"t1"})"));
        });
        transport.reconnectNow();
        QTRY_COMPARE(transport.state(), S::authed);
        QCOMPARE(refreshes, 4);
        QCOMPARE(server.connectionCount(), 6);
        QCOMPARE(transport.attempts(), 0);
        QCOMPARE(transport.lastError(), std::optional<QString>());
    }

    // What ended the socket is kept for diagnostics: the server's close code and
    // reason, or the failure when no closing frame came.
    void whatEndedTheSocketIsKept_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("closing frame 4001") << 4001 << "the server closed the connection with code 4001 (revoked)";
        QTest::newRow("closing frame 1000") << 1000 << "the server closed the connection with code 1000 (revoked)";
        QTest::newRow("dropped") << 0 << "the connection failed: ";
    }
    void whatEndedTheSocketIsKept()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        MiniWebSocketServer server;
        server.setFrameHandler([code](MiniWebSocketServer& s, int c, const QString&) {
            if (code)
                s.closeConnection(c, code, QStringLiteral("revoked"));
            else
                s.abortConnection(c);
        });
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        transport.connect(tokenExpiringIn(3600));
        QTRY_VERIFY(timer->active());
        QTest::qWait(50);
        QCOMPARE(transport.state(), S::closed);
        QVERIFY(transport.lastDisconnect());
        QVERIFY2(transport.lastDisconnect()->startsWith(expected), qPrintable(*transport.lastDisconnect()));

        // An accepted connection clears it.
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        timer->fire();
        QTRY_COMPARE(transport.state(), S::authed);
        QCOMPARE(transport.lastDisconnect(), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TestLiveTransportRefusals)
#include "tst_live_transport_refusals.moc"
