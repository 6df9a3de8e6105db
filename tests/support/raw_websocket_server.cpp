/*
 * Speaks the WebSocket protocol by hand over plain TCP, so that a test controls the exact bytes
 * sent. _onReadable() collects a connection's bytes, answers the HTTP upgrade once, and from then
 * on passes the buffer to _readFrames(), which takes out complete frames and records them. In the
 * other direction frame() and frameWithFirstByte() build bytes that sendRaw() writes as given.
 * Connections are numbered when TCP accepts them, so a number can exist before connectionOpened is
 * emitted for it.
 */
#include "support/raw_websocket_server.h"

#include <QCryptographicHash>

RawWebSocketServer::RawWebSocketServer(QObject* parent)
    : QObject(parent)
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            const int index = connectionCount();
            // The values are positional and must follow the field order of Connection: not yet
            // upgraded, but open, with close code 0.
            _connections.append(Connection { socket, {}, false, true, {}, {}, 0 });
            connect(socket, &QTcpSocket::readyRead, this, [this, index] { _onReadable(index); });
            connect(socket, &QTcpSocket::disconnected, this, [this, index] {
                _connections[index].open = false;
                emit connectionClosed(index);
            });
        }
    });
}

RawWebSocketServer::~RawWebSocketServer()
{
    for (Connection& c : _connections) {
        if (c.socket) {
            // Without this, abort() would call back into the disconnected lambda while the server
            // is being destroyed.
            c.socket->disconnect(this);
            c.socket->abort();
        }
    }
}

QString RawWebSocketServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(_server.serverPort());
}

bool RawWebSocketServer::isOpen(int connection) const
{
    // A connection whose handshake is unfinished does not count as open, although it already has a
    // number.
    return connection >= 0 && connection < connectionCount() && _connections[connection].open
        && _connections[connection].upgraded;
}

QByteArray RawWebSocketServer::frame(quint8 opcode, bool fin, const QByteArray& payload)
{
    // The top bit is FIN: a final text frame starts with 0x81, a first fragment of text with 0x01.
    // An opcode above 0x0F would spill into the flag bits.
    return frameWithFirstByte(quint8((fin ? 0x80 : 0) | opcode), payload);
}

QByteArray RawWebSocketServer::frameWithFirstByte(quint8 first, const QByteArray& payload)
{
    QByteArray out(1, char(first));
    const quint64 n = quint64(payload.size());
    // Up to 125 the length fits in the second byte; 126 and 127 there announce a 2-byte or 8-byte
    // length, high byte first. A payload of 300 bytes gives 126, 0x01, 0x2C. The mask bit stays
    // clear, as for frames from a server.
    if (n <= 125) {
        out.append(char(n));
    } else if (n <= 0xFFFF) {
        out.append(char(126));
        out.append(char(n >> 8));
        out.append(char(n & 0xFF));
    } else {
        out.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((n >> shift) & 0xFF));
    }
    return out + payload;
}

void RawWebSocketServer::sendRaw(int connection, const QByteArray& bytes)
{
    if (connection >= 0 && connection < connectionCount() && _connections[connection].socket) {
        _connections[connection].socket->write(bytes);
        // Hands the bytes to the system now instead of on the next event loop pass, so that
        // consecutive calls are not simply gathered in the socket's buffer.
        _connections[connection].socket->flush();
    }
}

void RawWebSocketServer::abortConnection(int connection)
{
    if (connection >= 0 && connection < connectionCount() && _connections[connection].socket)
        _connections[connection].socket->abort();
}

void RawWebSocketServer::_onReadable(int index)
{
    Connection& c = _connections[index];
    c.buffer.append(c.socket->readAll());
    if (!c.upgraded) {
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        QByteArray key;
        for (const QByteArray& line : c.buffer.left(end).split('\n')) {
            // Only the copy used for the comparison is lowered, because the key is case-sensitive
            // base64. The header name with its colon is 18 characters long.
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(18).trimmed();
        }
        // Bytes after the blank line already belong to frames; they stay in the buffer and are
        // read by the _readFrames() call below.
        c.buffer.remove(0, end + 4);
        // The WebSocket standard defines the accept value as the base64 SHA-1 of the client's key
        // followed by this fixed GUID; a client refuses the upgrade when it differs.
        const QByteArray accept
            = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        c.socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: "
            + accept + "\r\n\r\n");
        c.upgraded = true;
        emit connectionOpened(index);
    }
    _readFrames(index);
}

// The client's frames: masked, whole (it never fragments what it sends).
void RawWebSocketServer::_readFrames(int index)
{
    for (;;) {
        // Fetched anew in each round, because a slot run by frameReceived may let the list grow
        // and move its elements.
        Connection& c = _connections[index];
        const auto* b = reinterpret_cast<const quint8*>(c.buffer.constData());
        if (c.buffer.size() < 2)
            return;
        const quint8 opcode = b[0] & 0x0F;
        // The low 7 bits hold the length or the marker 126 or 127. For 126, the bytes 0x01 0x2C
        // give 1 * 256 + 44 = 300.
        quint64 length = b[1] & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            header = 4;
            if (c.buffer.size() < header)
                return;
            length = (quint64(b[2]) << 8) | b[3];
        } else if (length == 127) {
            header = 10;
            if (c.buffer.size() < header)
                return;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | b[i];
        }
        const bool masked = b[1] & 0x80;
        const qsizetype maskAt = header;
        if (masked)
            header += 4;
        if (quint64(c.buffer.size() - header) < length)
            return;
        QByteArray payload = c.buffer.mid(header, qsizetype(length));
        // Each byte is XORed with one of the four mask bytes in turn, so byte 5 uses mask byte 1.
        // This must happen before the buffer is cut, as b points into it.
        if (masked)
            for (qsizetype i = 0; i < payload.size(); ++i)
                payload[i] = char(quint8(payload[i]) ^ b[maskAt + i % 4]);
        c.buffer.remove(0, header + qsizetype(length));

        if (opcode == 0x1) {
            const QString text = QString::fromUtf8(payload);
            c.frames.append(text);
            emit frameReceived(index, text);
            if (text.startsWith(QLatin1String(R"({"type":"auth",)")))
                sendFrame(index, 0x1, true, R"({"type":"auth_ack","tenantId":"t1","principal":"u1"})");
        } else if (opcode == 0xA) {
            c.pongs.append(payload);
        } else if (opcode == 0x8) {
            // The code is two bytes, high byte first: 0x03 0xE8 is 1000. 1005 is the standard's
            // value for a close frame without a code, which keeps it apart from the 0 that means
            // no close frame yet.
            c.closeCode = payload.size() >= 2 ? quint16((quint8(payload[0]) << 8) | quint8(payload[1])) : 1005;
            // The reply repeats the code without the reason text.
            sendFrame(index, 0x8, true, payload.left(2));
            c.socket->disconnectFromHost();
            return;
        }
    }
}
