/*
 * Runs the live transport against a local WebSocket server and checks the normal course of a
 * connection. The first frame is the auth frame, the server's auth_ack moves the state from
 * connecting to authed, and only then is an active session resumed; later frames come out as
 * events. Tests install the fake timer and the logs before calling connect(), because the first
 * state change happens inside that call. QTRY checks run the event loop until the socket work is
 * done, while plain QCOMPARE checks what must already hold.
 */
#include "support/mini_websocket_server.h"
#include "support/wait_for.h"
#include "transport/application/live_transport.h"
#include "transport_fixture.h"

#include <QtTest>

using S = LiveState;

// The connection, authentication and frames of the live transport against a
// staged WebSocket server.
class TestLiveTransport : public QObject {
    Q_OBJECT

private slots:
    // A null string stands for an absent value. In the last column it means that no resume frame
    // may be sent at all.
    void authFirstThenResumeAfterAck_data()
    {
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("afterUuid");
        QTest::addColumn<QString>("resumeFrame");
        QTest::newRow("no active conversation") << QString() << QString() << QString();
        QTest::newRow("conversation only") << "s1" << QString() << R"({"type":"resume_session","sessionId":"s1"})";
        QTest::newRow("conversation and entry") << "s1" << "e9"
                                                << R"({"type":"resume_session","sessionId":"s1","afterUuid":"e9"})";
    }

    void authFirstThenResumeAfterAck()
    {
        QFETCH(QString, sessionId);
        QFETCH(QString, afterUuid);
        QFETCH(QString, resumeFrame);

        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        StateLog log(transport);
        EventLog events(transport);
        // Registering before connect() lets the acknowledgement trigger the resume. Null columns
        // become nullopt here, so the transport sees a missing session and not an empty id.
        transport.registerActiveSession(sessionId.isNull() ? std::nullopt : std::optional(sessionId),
            afterUuid.isNull() ? std::nullopt : std::optional(afterUuid));

        const QString token = tokenExpiringIn(3600);
        transport.connect(token);
        QTRY_COMPARE(transport.state(), S::authed);
        QCOMPARE(log.states, (QList<S> { S::connecting, S::authed }));
        QCOMPARE(transport.attempts(), 0);
        QCOMPARE(events.count<AuthAck>(), 1); // the acknowledgement itself is published

        QStringList expected { authFrame(token) };
        if (!resumeFrame.isNull())
            expected << resumeFrame;
        // First wait for the expected number of frames, then give any surplus one time to arrive.
        // Comparing the whole list afterwards catches both a wrong order and an extra frame.
        QTRY_COMPARE(server.frames(0).size(), expected.size());
        QTest::qWait(50); // nothing else follows
        QCOMPARE(server.frames(0), expected);
        QCOMPARE(server.connectionCount(), 1);
        QCOMPARE(server.requestUrl(0).path(), QStringLiteral("/ws"));
        // The access token travels in the auth frame and must not show up in the URL.
        QVERIFY(!server.requestUrl(0).hasQuery());
        QVERIFY(!timer->active());
    }

    // Frames written while the socket is still opening go out after the auth frame.
    void sendWhileOpeningIsBuffered()
    {
        // No frame handler is set, so no auth_ack ever comes: the buffered frame has to go out
        // once the socket opens, without waiting for authentication.
        MiniWebSocketServer server;
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        useFakeTimer(transport);
        const QString token = tokenExpiringIn(3600);
        transport.connect(token);
        // The event loop has not run since connect(), so the socket cannot be open yet when send()
        // is called on the next line.
        QCOMPARE(transport.state(), S::connecting);
        transport.send(CancelEvent { "s1" });
        QTRY_COMPARE(server.frames(0), (QStringList { authFrame(token), R"({"type":"cancel","sessionId":"s1"})" }));
    }

    void sendWithoutSocketThrows()
    {
        LiveTransport transport(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")));
        try {
            // The exception must come straight from the call, since connect() was never made and
            // there is nothing to buffer for.
            transport.send(CancelEvent { "s1" });
            QFAIL("send without a socket must throw");
        } catch (const TransportStateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("LiveTransport.send: not connected"));
        }
    }

    // Every decodable frame is published in order; bad and binary frames are
    // dropped without touching the connection.
    void publishesDecodedFramesInOrder()
    {
        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        EventLog events(transport);
        transport.connect(tokenExpiringIn(3600));
        QTRY_COMPARE(transport.state(), S::authed);

        server.send(0, R"({"type":"content_delta","sessionId":"s1","delta":"Hel"})");
        server.send(0, "not json");
        // The payload would be a valid event if sent as text, so only the binary frame type can be
        // the reason it is dropped.
        server.sendBinary(0, R"({"type":"content_delta","sessionId":"s1","delta":"binary"})");
        server.send(0, R"({"type":"content_delta","sessionId":"s1"})");
        server.send(0, R"({"type":"error","code":"rate_limited","message":"slow"})");
        // A well-formed frame of an unknown type is not dropped; it arrives as an
        // UnknownServerEvent and keeps its place in the order.
        server.send(0, R"({"type":"brand_new"})");
        server.send(0, R"({"type":"content_delta","sessionId":"s1","delta":"lo"})");
        // Seven frames were sent and three of them dropped: the non-JSON text, the binary frame
        // and the delta without its text. The remaining four plus the earlier auth_ack make five.
        // The final "lo" also proves that the bad frames before it were already handled.
        QTRY_COMPARE(events.events.size(), 5);

        QVERIFY(std::holds_alternative<AuthAck>(*events.events[0]));
        QCOMPARE(std::get<ContentDelta>(*events.events[1]).delta, QStringLiteral("Hel"));
        QCOMPARE(std::get<ErrorEvent>(*events.events[2]).code, std::optional<QString>("rate_limited"));
        QVERIFY(std::holds_alternative<UnknownServerEvent>(*events.events[3]));
        QCOMPARE(std::get<ContentDelta>(*events.events[4]).delta, QStringLiteral("lo"));
        QCOMPARE(transport.state(), S::authed);
        QVERIFY(!timer->active());
    }

    // A new base URL is used from the next connect on; the open socket stays.
    void setBaseUrlTakesEffectAtNextConnect()
    {
        MiniWebSocketServer first;
        MiniWebSocketServer second;
        first.setFrameHandler(MiniWebSocketServer::ackingAuth());
        second.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(first.baseUrl()));
        useFakeTimer(transport);
        transport.connect(tokenExpiringIn(3600));
        QTRY_COMPARE(transport.state(), S::authed);

        transport.setBaseUrl(second.baseUrl());
        QCOMPARE(transport.config().baseUrl(), second.baseUrl());
        // Gives a wrongly triggered reconnect time to reach the second server before its
        // connection count is checked.
        QTest::qWait(50);
        QCOMPARE(second.connectionCount(), 0);
        QVERIFY(first.isOpen(0));

        transport.reconnectNow();
        // reconnectNow() leaves the authed state before it returns, so this wait cannot be
        // satisfied by the old connection.
        QTRY_COMPARE(transport.state(), S::authed);
        QCOMPARE(second.connectionCount(), 1);
        QTRY_VERIFY(!first.isOpen(0)); // the old socket was closed
    }

    // A later connect replaces the open socket.
    void connectReplacesOpenSocket()
    {
        MiniWebSocketServer server;
        server.setFrameHandler(MiniWebSocketServer::ackingAuth());
        LiveTransport transport(KernelApiConfig(server.baseUrl()));
        auto timer = useFakeTimer(transport);
        EventLog events(transport);
        transport.connect(tokenExpiringIn(3600, "a"));
        QTRY_COMPARE(transport.state(), S::authed);
        // The different subject makes this token distinct from the first, so the frame check below
        // can tell which one was sent.
        const QString second = tokenExpiringIn(3600, "b");
        transport.connect(second);
        QTRY_COMPARE(server.connectionCount(), 2);
        QTRY_COMPARE(transport.state(), S::authed);
        QTRY_VERIFY(!server.isOpen(0));
        // value(0) yields an empty string when no frame has arrived, so a missing frame fails the
        // comparison instead of stopping the run on an index error.
        QCOMPARE(server.frames(1).value(0), authFrame(second));

        // The replaced socket's end was not taken for a loss.
        QCOMPARE(events.count<AuthAck>(), 2);
        // Taking the old socket's closing for a loss would have armed the reconnect timer.
        QVERIFY(!timer->active());
        QCOMPARE(transport.state(), S::authed);
    }

    void baseUrlThatIsNoWebSocketAddress()
    {
        LiveTransport transport(KernelApiConfig(QStringLiteral("ftp://example.invalid")));
        auto timer = useFakeTimer(transport);
        StateLog log(transport);
        transport.connect(tokenExpiringIn(3600));
        // There is no event loop run before this check: the unusable scheme is detected within
        // connect(), which passes through error to closed and schedules a first retry after 1 s.
        QCOMPARE(log.states, (QList<S> { S::connecting, S::error, S::closed }));
        QCOMPARE(timer->startSeconds(), (std::vector<qint64> { 1 }));
        QVERIFY(!transport.hasChannel());
    }

    void accessTokenAboutToExpire_data()
    {
        // A fixed clock keeps the limits exact. Each exp is set relative to it, and the same
        // number is passed to the check below.
        const qint64 now = 1'700'000'000;
        auto token = [](const QByteArray& payload) { return tokenWithPayload(payload); };
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("aboutToExpire");
        QTest::newRow("expires in 20 s") << token("{\"exp\":" + QByteArray::number(now + 20) + "}") << true;
        QTest::newRow("expires in 40 s") << token("{\"exp\":" + QByteArray::number(now + 40) + "}") << false;
        // The limit is strict: 29 s left would count as about to expire, exactly 30 s does not.
        QTest::newRow("expires in exactly 30 s") << token("{\"exp\":" + QByteArray::number(now + 30) + "}") << false;
        QTest::newRow("expired") << token("{\"exp\":" + QByteArray::number(now - 5) + "}") << true;
        // This payload is 29 bytes long, so its Base64 form lacks one padding character. The 18
        // bytes of the plain rows divide by three and would not exercise that case.
        QTest::newRow("needs padding") << token("{\"sub\":\"ab\",\"exp\":" + QByteArray::number(now + 1) + "}") << true;
        // Only a JSON integer is accepted as exp. This value and the text in the next row lie 1 s
        // ahead and would give true if they were converted.
        QTest::newRow("exp as fraction") << token("{\"exp\":" + QByteArray::number(now + 1) + ".0}") << false;
        QTest::newRow("exp as text") << token("{\"exp\":\"" + QByteArray::number(now + 1) + "\"}") << false;
        QTest::newRow("no exp") << token(R"({"sub":"u1"})") << false;
        // This is the largest unsigned 64-bit value. Forced into a signed number it would become
        // -1 and look long expired.
        QTest::newRow("far future") << token(R"({"exp":18446744073709551615})") << false;
        QTest::newRow("payload not an object") << token("[1]") << false;
        QTest::newRow("middle part not JSON") << QStringLiteral("aGVhZA.bm90IGpzb24.c2ln") << false;
        QTest::newRow("middle part not Base64") << QStringLiteral("a.*$%.c") << false;
        // The byte 0xFF cannot occur in UTF-8. Since exp is 1, long past, the false result shows
        // that the whole payload was rejected.
        QTest::newRow("middle part not UTF-8") << token("{\"exp\":1,\"x\":\"\xff\"}") << false;
        QTest::newRow("two parts") << QStringLiteral("aGVhZA.eyJleHAiOjF9") << false;
        // The payload alone would count as expired, so false here comes from the number of parts.
        QTest::newRow("four parts") << token("{\"exp\":1}") + ".x" << false;
        QTest::newRow("empty") << QString() << false;
    }

    void accessTokenAboutToExpire()
    {
        QFETCH(QString, token);
        QFETCH(bool, aboutToExpire);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        QCOMPARE(LiveTransport::_accessTokenAboutToExpire(token, now), aboutToExpire);
    }
};

QTEST_GUILESS_MAIN(TestLiveTransport)
#include "tst_live_transport.moc"
