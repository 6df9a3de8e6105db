#include "support/raw_websocket_server.h"
#include "support/wait_for.h"
#include "transport/application/live_transport.h"
#include "transport/data/web_socket_connection.h"
#include "transport_fixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr quint8 kText = 0x1;
constexpr quint8 kContinuation = 0x0;
constexpr quint8 kPing = 0x9;

QByteArray contentDelta(const QString& delta)
{
    Json frame { { "type", "content_delta" }, { "sessionId", "s1" }, { "delta", delta.toStdString() } };
    return QByteArray::fromStdString(frame.dump());
}

// The message as fragments cut at the given byte offsets.
QByteArray fragmented(const QByteArray& message, const QList<qsizetype>& cuts)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= cuts.size(); ++i) {
        const qsizetype to = i < cuts.size() ? cuts[i] : message.size();
        const quint8 opcode = i == 0 ? kText : kContinuation;
        out += RawWebSocketServer::frame(opcode, i == cuts.size(), message.mid(from, to - from));
        from = to;
    }
    return out;
}

// A live transport, authenticated on a raw server.
struct RawStack {
    RawWebSocketServer server;
    LiveTransport transport { KernelApiConfig(server.baseUrl()) };
    EventLog log { transport };

    bool connect()
    {
        waitForTask(transport.connect(tokenExpiringIn(3600)));
        return QTest::qWaitFor([&] { return transport.state() == LiveState::authed; }, 10000);
    }
    QStringList deltas() const
    {
        QStringList out;
        for (const auto& e : log.events)
            if (const auto* d = std::get_if<ContentDelta>(e.get()))
                out << d->delta;
        return out;
    }
    bool waitForDeltas(int n) { return QTest::qWaitFor([&] { return deltas().size() >= n; }, 10000); }
};

} // namespace

// Text messages that arrive in several frames: only the whole message has to be
// UTF-8, so a character may be cut between two fragments.
class TestWebSocketFragments : public QObject {
    Q_OBJECT

private slots:
    void characterCutBetweenFragments()
    {
        RawStack stack;
        QVERIFY(stack.connect());
        const QByteArray message = contentDelta(QStringLiteral("Grüße"));
        const qsizetype cut = message.indexOf("\xc3\xbc") + 1; // between the two bytes of "ü"
        stack.server.sendRaw(0, fragmented(message, { cut }));
        QVERIFY(stack.waitForDeltas(1));
        QCOMPARE(stack.deltas(), QStringList { QStringLiteral("Grüße") });
        QCOMPARE(stack.transport.state(), LiveState::authed);
        QVERIFY(stack.server.isOpen(0));
    }

    // Chinese text (three bytes a character) cut into two fragments at every byte,
    // then one fragment per byte, all on one connection.
    void cjkCutAtEveryByte()
    {
        RawStack stack;
        QVERIFY(stack.connect());
        const QString text = QStringLiteral("你好，世界！答案在这里。");
        const QByteArray message = contentDelta(text);
        for (qsizetype cut = 1; cut < message.size(); ++cut)
            stack.server.sendRaw(0, fragmented(message, { cut }));
        QList<qsizetype> everyByte;
        for (qsizetype cut = 1; cut < message.size(); ++cut)
            everyByte << cut;
        stack.server.sendRaw(0, fragmented(message, everyByte));
        const int expected = int(message.size());
        QVERIFY(stack.waitForDeltas(expected));
        QCOMPARE(stack.deltas(), QStringList(QList<QString>(expected, text)));
        QCOMPARE(stack.transport.state(), LiveState::authed);
    }

    // A ping between two fragments is answered at once and does not break the message;
    // bytes that reach the client one at a time make the same message.
    void controlFrameBetweenFragmentsAndBytesOneByOne()
    {
        RawStack stack;
        QVERIFY(stack.connect());
        const QByteArray message = contentDelta(QStringLiteral("€uro"));
        const qsizetype cut = message.indexOf("\xe2\x82\xac") + 2;
        stack.server.sendRaw(0, RawWebSocketServer::frame(kText, false, message.left(cut)));
        stack.server.sendRaw(0, RawWebSocketServer::frame(kPing, true, "are you there"));
        stack.server.sendRaw(0, RawWebSocketServer::frame(kContinuation, true, message.mid(cut)));
        QVERIFY(stack.waitForDeltas(1));
        QVERIFY(QTest::qWaitFor([&] { return !stack.server.pongs(0).isEmpty(); }, 5000));
        QCOMPARE(stack.server.pongs(0), QList<QByteArray> { "are you there" });

        const QByteArray bytes = fragmented(message, { cut });
        for (const char b : bytes) {
            stack.server.sendRaw(0, QByteArray(1, b));
            QTest::qWait(1);
        }
        QVERIFY(stack.waitForDeltas(2));
        QCOMPARE(stack.deltas(), QStringList({ QStringLiteral("€uro"), QStringLiteral("€uro") }));
    }

    // A whole message that is not UTF-8 is dropped like any malformed frame; the
    // connection and the messages after it stay.
    void invalidWholeMessageIsDropped_data()
    {
        QTest::addColumn<QByteArray>("bad");
        const QByteArray head = "{\"type\":\"content_delta\",\"sessionId\":\"s1\",\"delta\":\"";
        QTest::newRow("character never completed") << fragmented(head + "\xc3" + "\"}", { head.size() + 1 });
        QTest::newRow("stray continuation byte") << fragmented(head + "\xbc" + "\"}", { head.size() });
        QTest::newRow("ends inside a character") << fragmented(head + "\"}\xe4\xbd", { head.size() + 3 });
        QTest::newRow("encoded surrogate") << fragmented(head + "\xed\xa0\x80" + "\"}", { head.size() + 1 });
        QTest::newRow("overlong slash") << RawWebSocketServer::frame(kText, true, head + "\xc0\xaf" + "\"}");
    }
    void invalidWholeMessageIsDropped()
    {
        QFETCH(QByteArray, bad);
        RawStack stack;
        QVERIFY(stack.connect());
        stack.server.sendRaw(0, bad);
        stack.server.sendRaw(0, RawWebSocketServer::frame(kText, true, contentDelta(QStringLiteral("after"))));
        QVERIFY(stack.waitForDeltas(1));
        QCOMPARE(stack.deltas(), QStringList { QStringLiteral("after") });
        QCOMPARE(stack.transport.state(), LiveState::authed);
        QVERIFY(stack.server.isOpen(0));
    }

    // Frames out of sequence fail the connection with a protocol error; the
    // transport treats that as a loss and schedules a reconnect.
    void outOfSequenceFramesFailTheConnection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("continuation with nothing to continue") << RawWebSocketServer::frame(kContinuation, true, "x");
        QTest::newRow("new message inside a fragmented one")
            << RawWebSocketServer::frame(kText, false, "{") + RawWebSocketServer::frame(kText, true, "}");
        QTest::newRow("fragmented ping") << RawWebSocketServer::frame(kPing, false, "p");
        QTest::newRow("reserved bit") << QByteArray("\xc1\x01x", 3);
        QTest::newRow("masked server frame") << QByteArray("\x81\x81\x00\x00\x00\x00x", 7);
    }
    void outOfSequenceFramesFailTheConnection()
    {
        QFETCH(QByteArray, bytes);
        RawStack stack;
        auto timer = useFakeTimer(stack.transport);
        QVERIFY(stack.connect());
        stack.server.sendRaw(0, bytes);
        QVERIFY(QTest::qWaitFor([&] { return stack.transport.state() == LiveState::closed; }, 10000));
        QVERIFY(timer->active());
        QVERIFY(QTest::qWaitFor([&] { return stack.server.clientCloseCode(0) == 1002 || !stack.server.isOpen(0); }, 10000));
        QCOMPARE(stack.server.clientCloseCode(0), quint16(1002));
    }

    // The server's close frame is answered and its code and reason kept.
    void serverCloseIsAnsweredAndKept()
    {
        RawWebSocketServer server;
        WebSocketConnection socket;
        QSignalSpy connected(&socket, &WebSocketConnection::connected);
        QSignalSpy disconnected(&socket, &WebSocketConnection::disconnected);
        QSignalSpy failed(&socket, &WebSocketConnection::errorOccurred);
        socket.open(QUrl(QString(server.baseUrl()).replace(QLatin1String("http:"), QLatin1String("ws:")) + "/ws"));
        QVERIFY(connected.wait(10000));
        server.sendFrame(0, 0x8, true, QByteArray("\x0f\xa1", 2) + "token expired");
        QVERIFY(disconnected.wait(10000));
        QCOMPARE(socket.closeCode(), quint16(4001));
        QCOMPARE(socket.closeReason(), QStringLiteral("token expired"));
        QCOMPARE(failed.count(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !server.isOpen(0); }, 5000));
    }
};

QTEST_GUILESS_MAIN(TestWebSocketFragments)
#include "tst_web_socket_fragments.moc"
