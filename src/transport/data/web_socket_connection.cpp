/*
 * Speaks the client side of a WebSocket over a plain or TLS TCP socket. Once the transport is
 * ready the handshake request goes out; the answer is collected up to its blank line, and later
 * bytes pass through the frame reader and the message assembler before a message is emitted or
 * answered. The connection state decides which of these steps handles incoming bytes. Failures and
 * completed closes end in _finish(), which emits disconnected(), while abort() ends without a
 * signal. Slots may delete the object during an emit, so a QPointer is checked before members are
 * used again.
 */
#include "transport/data/web_socket_connection.h"

#include "core/logging/debug_print.h"
#include "transport/data/ws_handshake.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>

WebSocketConnection::WebSocketConnection(QObject* parent)
    : QObject(parent)
{
    _closeTimer.setSingleShot(true);
    QObject::connect(&_closeTimer, &QTimer::timeout, this, &WebSocketConnection::_finish);
}

WebSocketConnection::~WebSocketConnection()
{
    if (_tcp) {
        // Disconnecting first keeps the abort from calling back into an object that is being
        // destroyed.
        _tcp->disconnect(this);
        _tcp->abort();
    }
}

void WebSocketConnection::open(const QUrl& url)
{
    // Drops an earlier connection without disconnected() and stops its close timer, which could
    // otherwise end the new connection.
    abort();
    _url = url;
    _key = ws::makeHandshakeKey();
    _head.clear();
    _reader = ws::FrameReader(maxMessageBytes);
    _assembler = ws::MessageAssembler(maxMessageBytes);
    _errorString.clear();
    _closeCode = 0;
    _closeReason.clear();
    _closeSent = false;
    _state = QAbstractSocket::ConnectingState;

    const bool secure = url.scheme() == QLatin1String("wss");
    if (secure) {
        auto* tls = new QSslSocket;
        _tcp.reset(tls);
        // QSslSocket reports connected() before TLS is negotiated, so the handshake request waits
        // for encrypted() instead.
        QObject::connect(tls, &QSslSocket::encrypted, this, &WebSocketConnection::_onTransportReady);
    } else {
        _tcp = std::make_unique<QTcpSocket>();
        QObject::connect(_tcp.get(), &QTcpSocket::connected, this, &WebSocketConnection::_onTransportReady);
    }
    QObject::connect(_tcp.get(), &QTcpSocket::readyRead, this, &WebSocketConnection::_onReadable);
    QObject::connect(_tcp.get(), &QTcpSocket::disconnected, this, &WebSocketConnection::_onTcpDisconnected);
    QObject::connect(_tcp.get(), &QTcpSocket::errorOccurred, this, &WebSocketConnection::_onTcpError);
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure)
        static_cast<QSslSocket*>(_tcp.get())->connectToHostEncrypted(url.host(), port);
    else
        _tcp->connectToHost(url.host(), port);
}

void WebSocketConnection::sendTextMessage(const QString& message)
{
    // In any other state the message is dropped silently; WebSocketChannel does the queueing while
    // the socket is opening.
    if (_state == QAbstractSocket::ConnectedState)
        _write(ws::Opcode::text, message.toUtf8());
}

void WebSocketConnection::close(quint16 code)
{
    if (_state == QAbstractSocket::ConnectedState) {
        _write(ws::Opcode::close, ws::closePayload(code));
        _closeSent = true;
        _state = QAbstractSocket::ClosingState;
        // If the server never completes the close, the timeout runs _finish(), so disconnected()
        // still arrives.
        _closeTimer.start(closeHandshakeMs);
    } else if (_state != QAbstractSocket::ClosingState) {
        // While still connecting there is no WebSocket to close, so the attempt ends without
        // disconnected(); WebSocketChannel::closeSink() checks the state afterwards for this
        // reason.
        abort();
    }
}

void WebSocketConnection::abort()
{
    _closeTimer.stop();
    _dropSocket();
    _state = QAbstractSocket::UnconnectedState;
}

void WebSocketConnection::_dropSocket()
{
    if (!_tcp)
        return;
    // Emptying _tcp before the abort means that code checking it already sees no socket, and
    // disconnecting keeps the abort from re-entering _finish().
    QTcpSocket* socket = _tcp.release();
    socket->disconnect(this);
    socket->abort();
    // This may run inside one of the socket's own signals.
    socket->deleteLater();
}

void WebSocketConnection::_finish()
{
    // The close timer and the TCP disconnect can both lead here; the first one wins, so
    // disconnected() is emitted once per connection.
    if (_state == QAbstractSocket::UnconnectedState)
        return;
    _closeTimer.stop();
    _dropSocket();
    _state = QAbstractSocket::UnconnectedState;
    emit disconnected();
}

void WebSocketConnection::_onTransportReady()
{
    if (_tcp && _state == QAbstractSocket::ConnectingState)
        _tcp->write(ws::handshakeRequest(_url, _key));
}

void WebSocketConnection::_onReadable()
{
    QPointer<WebSocketConnection> self(this);
    if (_state == QAbstractSocket::ConnectingState)
        _readHandshake();
    // Tested again rather than as an else branch: the handshake may just have succeeded with
    // frames already buffered, and no further readyRead is certain to come for them.
    if (self && (_state == QAbstractSocket::ConnectedState || _state == QAbstractSocket::ClosingState))
        _readFrames();
}

void WebSocketConnection::_readHandshake()
{
    _head.append(_tcp->readAll());
    const qsizetype end = _head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (_head.size() > maxHandshakeBytes)
            _fail(QStringLiteral("the server's handshake answer is too long"), std::nullopt);
        return;
    }
    // The head keeps its blank line: with the terminator at offset 120, the head is 124 bytes and
    // frame data starts at 124.
    const QByteArray head = _head.left(end + 4);
    // Frames may follow the head in the same read.
    _reader.append(_head.mid(end + 4));
    _head.clear();
    // No close code is passed because the WebSocket is not established yet, so _fail() goes
    // straight to _finish() without writing a close frame.
    if (const std::optional<QString> why = ws::checkHandshakeResponse(head, _key)) {
        _fail(*why, std::nullopt);
        return;
    }
    _state = QAbstractSocket::ConnectedState;
    emit connected();
}

void WebSocketConnection::_readFrames()
{
    if (_tcp)
        _reader.append(_tcp->readAll());
    // Nothing after the server's close frame counts.
    while (_closeCode == 0 && (_state == QAbstractSocket::ConnectedState || _state == QAbstractSocket::ClosingState)) {
        std::optional<ws::Frame> frame = _reader.next();
        // No frame means either that more bytes are needed, in which case the rest waits for the
        // next readyRead, or that the reader failed.
        if (!frame) {
            if (const auto& failure = _reader.failure())
                _fail(failure->reason, failure->code);
            return;
        }
        std::optional<ws::Incoming> incoming = _assembler.take(std::move(*frame));
        if (const auto& failure = _assembler.failure()) {
            _fail(failure->reason, failure->code);
            return;
        }
        if (!incoming)
            continue;
        // A slot may delete, close or abort this connection while handling the message; the loop
        // condition then rechecks the state.
        QPointer<WebSocketConnection> self(this);
        _onIncoming(std::move(*incoming));
        if (!self)
            return;
    }
}

void WebSocketConnection::_onIncoming(ws::Incoming incoming)
{
    switch (incoming.kind) {
    case ws::Incoming::Kind::text:
        emit textMessageReceived(incoming.text);
        break;
    case ws::Incoming::Kind::invalidText:
        debugPrint(QStringLiteral("[LiveTransport] frame dropped: a text message that is not UTF-8"));
        break;
    case ws::Incoming::Kind::ping:
        // After a close frame has been sent, the protocol allows no further frames, so pings go
        // unanswered while closing.
        if (_state == QAbstractSocket::ConnectedState)
            _write(ws::Opcode::pong, incoming.bytes);
        break;
    case ws::Incoming::Kind::close:
        _onClose(incoming.bytes);
        break;
    case ws::Incoming::Kind::binary:
    case ws::Incoming::Kind::pong:
        break;
    }
}

void WebSocketConnection::_onClose(const QByteArray& payload)
{
    if (payload.size() == 1) {
        _fail(QStringLiteral("close frame with a one-byte payload"), ws::closeProtocolError);
        return;
    }
    // The code is big-endian: bytes 0x03 0xE8 give 3 * 256 + 232 = 1000. An empty payload becomes
    // 1005, the protocol's value for "no status received", and being non-zero it also stops the
    // loop in _readFrames().
    _closeCode = payload.size() >= 2 ? quint16((quint8(payload[0]) << 8) | quint8(payload[1])) : 1005;
    _closeReason = QString::fromUtf8(payload.mid(2));
    // A close started by the server is answered with its own code; if this side started it, the
    // server's frame is already the answer.
    if (!_closeSent) {
        _write(ws::Opcode::close, payload.size() >= 2 ? ws::closePayload(_closeCode) : QByteArray());
        _closeSent = true;
    }
    _state = QAbstractSocket::ClosingState;
    // When close() started the timer, its original deadline stays in force.
    if (!_closeTimer.isActive())
        _closeTimer.start(closeHandshakeMs);
    // Both sides have said goodbye: the TCP connection may end.
    if (_tcp)
        _tcp->disconnectFromHost();
}

void WebSocketConnection::_onTcpDisconnected()
{
    _finish();
}

void WebSocketConnection::_onTcpError()
{
    if (!_tcp)
        return;
    // The server ending the TCP connection after the closing handshake is the
    // normal end, not a failure.
    if (_tcp->error() == QAbstractSocket::RemoteHostClosedError && (_closeSent || _closeCode != 0))
        return;
    _errorString = _tcp->errorString();
    QPointer<WebSocketConnection> self(this);
    emit errorOccurred(_errorString);
    // A connection attempt that fails, such as a refused one, brings no TCP disconnected signal,
    // so the end is reported here. The slot may also have aborted, which leaves _tcp empty.
    if (self && _tcp && _tcp->state() == QAbstractSocket::UnconnectedState)
        _finish();
}

// Reports the error before the end, so listeners hear errorOccurred() ahead of disconnected().
// With a close code on an established connection, the server is told why and the TCP close then
// leads to _finish(); otherwise the connection ends at once.
void WebSocketConnection::_fail(const QString& reason, std::optional<quint16> closeCode)
{
    _errorString = reason;
    QPointer<WebSocketConnection> self(this);
    emit errorOccurred(reason);
    if (!self)
        return;
    if (closeCode && _state == QAbstractSocket::ConnectedState && _tcp) {
        _write(ws::Opcode::close, ws::closePayload(*closeCode));
        _closeSent = true;
        _state = QAbstractSocket::ClosingState;
        _closeTimer.start(closeHandshakeMs);
        // disconnectFromHost() lets buffered bytes go out first, so the close frame is not cut off
        // as it would be by an abort.
        _tcp->disconnectFromHost();
        return;
    }
    _finish();
}

void WebSocketConnection::_write(ws::Opcode opcode, const QByteArray& payload)
{
    if (!_tcp)
        return;
    // The protocol requires client frames to be masked with a fresh unpredictable key; the 32 bits
    // are split high byte first, so 0x0A1B2C3D gives 0A, 1B, 2C, 3D.
    const quint32 bits = QRandomGenerator::global()->generate();
    const std::array<quint8, 4> mask { quint8(bits >> 24), quint8(bits >> 16), quint8(bits >> 8), quint8(bits) };
    _tcp->write(ws::encodeClientFrame(opcode, payload, mask));
}
