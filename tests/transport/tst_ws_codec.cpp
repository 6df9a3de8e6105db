/*
 * Checks the WebSocket codec without a socket, in both directions. Server bytes go through
 * FrameReader, which yields frames, and hand-built frames go through MessageAssembler, which
 * yields messages; client frames and the upgrade request are encoded and then taken apart again
 * here. Reader and assembler keep state between calls, including a failure once it has happened,
 * so each test function builds its own. A slot whose name ends in _data supplies the rows for the
 * slot it is named after, which runs once per row.
 */
#include "transport/data/ws_frame.h"
#include "transport/data/ws_handshake.h"
#include "transport/data/ws_message_assembler.h"
#include "support/raw_websocket_server.h"

#include <QtTest>

using namespace ws;

namespace {

// The first byte is passed raw so a row can set the FIN bit, reserved bits and opcode itself: 0x82
// is FIN (0x80) plus binary (2), while 0x08 is a close without FIN.
QByteArray serverFrame(quint8 first, const QByteArray& payload)
{
    return RawWebSocketServer::frameWithFirstByte(first, payload);
}

// The two values belong together: the accept value is the base64 of the SHA-1 over the key
// followed by the protocol's fixed GUID. Changing the key means recomputing the other.
const QByteArray kKey = "dGhlIHNhbXBsZSBub25jZQ==";
const QByteArray kAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo="; // the worked example of the protocol's text

} // namespace

class TestWsCodec : public QObject {
    Q_OBJECT

private slots:
    // Frames of each length encoding, handed over one byte at a time.
    void readsFramesSplitAnywhere_data()
    {
        QTest::addColumn<int>("size");
        // Edges of the three length forms: 125 is the last to fit the 7-bit field, 126 and 65535
        // are the ends of the 16-bit form, and 65536 is the first to need 64 bits.
        for (int size : { 0, 125, 126, 65535, 65536 })
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void readsFramesSplitAnywhere()
    {
        QFETCH(int, size);
        const QByteArray payload(size, 'x');
        // The ping behind the first frame shows that the reader stops exactly at the payload's
        // end; one byte too many or too few and its header would be misread.
        const QByteArray bytes = serverFrame(0x82, payload) + serverFrame(0x89, "p");
        FrameReader reader(1 << 20);
        QList<Frame> frames;
        for (const char b : bytes) {
            reader.append(QByteArray(1, b));
            // Drained after every byte, so a frame must come out whole or not at all.
            while (std::optional<Frame> f = reader.next())
                frames << *f;
        }
        // An empty result from next() can mean either "more bytes needed" or "failed", so the
        // failure is asked for separately.
        QVERIFY(!reader.failure());
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].opcode, Opcode::binary);
        QVERIFY(frames[0].fin);
        QCOMPARE(frames[0].payload, payload);
        QCOMPARE(frames[1].opcode, Opcode::ping);
        QCOMPARE(frames[1].payload, QByteArray("p"));
    }

    void refusesBrokenFraming_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::newRow("reserved bit") << serverFrame(0xC1, "x") << int(closeProtocolError);
        QTest::newRow("unknown opcode") << serverFrame(0x83, "x") << int(closeProtocolError);
        // The second byte is the mask bit with length 0, and the four mask bytes follow. Only a
        // client may mask.
        QTest::newRow("masked") << QByteArray("\x81\x80\x01\x02\x03\x04", 6) << int(closeProtocolError);
        QTest::newRow("fragmented close") << serverFrame(0x08, "") << int(closeProtocolError);
        // A control frame carries at most 125 bytes, so 126 is the smallest payload to be refused.
        QTest::newRow("long ping") << serverFrame(0x89, QByteArray(126, 'p')) << int(closeProtocolError);
        // The explicit size is needed because the literal contains zero bytes, at which a plain
        // conversion from a C string would stop.
        QTest::newRow("length top bit") << QByteArray("\x82\x7f\x80\x00\x00\x00\x00\x00\x00\x00", 10) << int(closeProtocolError);
        // The announced length is 0x100001, one more than the reader's limit of 1 << 20. No
        // payload follows, so the refusal has to come from the header alone.
        QTest::newRow("past the limit") << QByteArray("\x82\x7f\x00\x00\x00\x00\x00\x10\x00\x01", 10) << int(closeTooBig);
    }
    void refusesBrokenFraming()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        FrameReader reader(1 << 20);
        reader.append(bytes);
        QVERIFY(!reader.next());
        QVERIFY(reader.failure());
        QCOMPARE(int(reader.failure()->code), code);
        reader.append(serverFrame(0x81, "later"));
        QVERIFY(!reader.next()); // nothing after a failure
    }

    void clientFramesAreMasked_data()
    {
        QTest::addColumn<int>("size");
        for (int size : { 0, 5, 125, 126, 65535, 65536 })
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void clientFramesAreMasked()
    {
        QFETCH(int, size);
        QByteArray payload(size, Qt::Uninitialized);
        // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a payload
        // that is shifted or unmasked at the wrong offset does not compare equal.
        for (int i = 0; i < size; ++i)
            payload[i] = char(i * 7);
        const std::array<quint8, 4> mask { 0x12, 0x34, 0x56, 0x78 };
        const QByteArray frame = encodeClientFrame(Opcode::text, payload, mask);
        const auto* b = reinterpret_cast<const quint8*>(frame.constData());
        QCOMPARE(b[0], quint8(0x81));
        QVERIFY(b[1] & 0x80);
        // Header size without the four mask bytes: a payload of 126 takes 4 + 4 + 126 = 134 bytes
        // in all.
        const int header = size <= 125 ? 2 : size <= 0xFFFF ? 4 : 10;
        QCOMPARE(frame.size(), header + 4 + size);
        quint64 length = b[1] & 0x7F;
        if (header == 4)
            length = (quint64(b[2]) << 8) | b[3];
        if (header == 10) {
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | b[i];
        }
        QCOMPARE(length, quint64(size));
        QByteArray unmasked = frame.mid(header + 4);
        // The mask is read from the frame itself, right behind the header; XOR with the same byte
        // a second time restores the payload.
        for (int i = 0; i < unmasked.size(); ++i)
            unmasked[i] = char(quint8(unmasked[i]) ^ b[header + i % 4]);
        QCOMPARE(unmasked, payload);
    }

    // Fragments join into one message; UTF-8 is checked on the whole.
    void joinsFragments()
    {
        MessageAssembler assembler(100);
        // "你" is e4 bd a0, one byte per fragment here. The ping in between must be handed out at
        // once and leave the collected part alone.
        QVERIFY(!assembler.take({ Opcode::text, false, "\xe4" }));
        QVERIFY(!assembler.take({ Opcode::continuation, false, "\xbd" }));
        const std::optional<Incoming> ping = assembler.take({ Opcode::ping, true, "p" });
        QVERIFY(ping && ping->kind == Incoming::Kind::ping);
        const std::optional<Incoming> text = assembler.take({ Opcode::continuation, true, "\xa0!" });
        QVERIFY(text && text->kind == Incoming::Kind::text);
        QCOMPARE(text->text, QStringLiteral("你!"));

        // Two of three bytes of a character, in a finished message. That is reported as a kind of
        // message, not as a failure, so the assembler stays usable.
        const std::optional<Incoming> bad = assembler.take({ Opcode::text, true, "\xe4\xbd" });
        QVERIFY(bad && bad->kind == Incoming::Kind::invalidText);
        QVERIFY(!assembler.failure());

        // The limit of 100 applies to the sum: 60 and 41 each fit, but together they make 101.
        QVERIFY(!assembler.take({ Opcode::text, false, QByteArray(60, 'a') }));
        QVERIFY(!assembler.take({ Opcode::continuation, true, QByteArray(41, 'a') }));
        QCOMPARE(int(assembler.failure().value().code), int(closeTooBig));
    }

    void handshakeRequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("port") << "ws://127.0.0.1:8787/ws" << QByteArray("GET /ws HTTP/1.1") << QByteArray("127.0.0.1:8787");
        // 443 is the default for wss, so the Host header carries no port.
        QTest::newRow("default tls port") << "wss://kernel.example/ws" << QByteArray("GET /ws HTTP/1.1") << QByteArray("kernel.example");
        QTest::newRow("ipv6") << "ws://[::1]:9000/ws?a=b" << QByteArray("GET /ws?a=b HTTP/1.1") << QByteArray("[::1]:9000");
    }
    void handshakeRequest()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, requestLine);
        QFETCH(QByteArray, host);
        // The qualifier is required: inside the class, the slot of the same name hides the
        // function.
        const QByteArray request = ws::handshakeRequest(QUrl(url), kKey);
        QVERIFY(request.startsWith(requestLine + "\r\n"));
        QVERIFY(request.contains("\r\nHost: " + host + "\r\n"));
        QVERIFY(request.contains("\r\nSec-WebSocket-Key: " + kKey + "\r\n"));
        QVERIFY(request.contains("\r\nSec-WebSocket-Version: 13\r\n"));
        QVERIFY(request.endsWith("\r\n\r\n"));
    }

    void handshakeResponse_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("accepted");
        // Ends without a line break so that rows can append either the closing blank line or
        // further headers first.
        const QByteArray ok = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + kAccept;
        QTest::newRow("switches") << ok + "\r\n\r\n" << true;
        QTest::newRow("header case and token lists")
            << "HTTP/1.1 101 OK\r\nupgrade: WebSocket\r\nCONNECTION: keep-alive, upgrade\r\nsec-websocket-accept: " + kAccept + "\r\n\r\n"
            << true;
        QTest::newRow("not switching") << QByteArray("HTTP/1.1 426 Upgrade Required\r\n\r\n") << false;
        QTest::newRow("wrong accept") << QByteArray("HTTP/1.1 101 X\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: AAAA\r\n\r\n") << false;
        QTest::newRow("no upgrade header") << QByteArray("HTTP/1.1 101 X\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ") + kAccept + "\r\n\r\n" << false;
        // Everything else in this answer is valid; the extension alone must make it fail, since
        // the client has to refuse one it did not ask for.
        QTest::newRow("extension not offered") << ok + "\r\nSec-WebSocket-Extensions: permessage-deflate\r\n\r\n" << false;
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false;
    }
    void handshakeResponse()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, accepted);
        QCOMPARE(expectedAccept(kKey), kAccept);
        // The check returns a value only when it refuses the answer, so an empty result means
        // accepted.
        QCOMPARE(!checkHandshakeResponse(head, kKey).has_value(), accepted);
    }
};

QTEST_GUILESS_MAIN(TestWsCodec)
#include "tst_ws_codec.moc"
