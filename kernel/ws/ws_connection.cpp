/*
 * Wraps one QWebSocket: passes its messages on as signals, closes it when authentication takes too
 * long and sends only while it is open. A disconnect and a call to abort both lead to the gone
 * signal, which the _gone flag limits to one emission.
 */
#include "ws/ws_connection.h"

#include "ws/frame_text.h"

namespace {
// A socket that never authenticates is closed after this long.
constexpr int kAuthDeadlineMs = 30'000;
// Frames above this size are refused by the socket (an image attachment fits).
constexpr qint64 kMaxFrameBytes = 8 * 1024 * 1024;
}

WsConnection::WsConnection(std::unique_ptr<QWebSocket> socket, quint64 id, QObject* parent)
    : QObject(parent)
    , _socket(std::move(socket))
    , _id(id)
{
    // The unique_ptr is the owner; a QObject parent would delete the socket as well.
    _socket->setParent(nullptr);
    _socket->setMaxAllowedIncomingMessageSize(kMaxFrameBytes);
    _socket->setMaxAllowedIncomingFrameSize(kMaxFrameBytes);
    connect(_socket.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) { emit textFrame(this, text); });
    connect(_socket.get(), &QWebSocket::binaryMessageReceived, this, [this](const QByteArray&) { emit binaryFrame(this); });
    connect(_socket.get(), &QWebSocket::disconnected, this, [this] {
        if (!_gone) {
            _gone = true;
            emit gone(this);
        }
    });
    _authDeadline.setSingleShot(true);
    connect(&_authDeadline, &QTimer::timeout, this, [this] {
        if (!authed())
            close(QStringLiteral("auth timeout"));
    });
    _authDeadline.start(kAuthDeadlineMs);
}

WsConnection::~WsConnection()
{
    if (_socket) {
        // The handlers are cut first so that the abort cannot call into an object being destroyed;
        // destruction therefore does not emit gone.
        _socket->disconnect(this);
        _socket->abort();
    }
}

void WsConnection::setAuth(const AuthContext& auth)
{
    _auth = auth;
    // A repeated call replaces the context and leaves the deadline stopped.
    _authDeadline.stop();
}

bool WsConnection::open() const { return !_gone && _socket && _socket->state() == QAbstractSocket::ConnectedState; }

void WsConnection::send(const Json& event)
{
    sendRaw(frameText(event));
}

void WsConnection::sendRaw(const QString& text)
{
    if (open())
        _socket->sendTextMessage(text);
}

void WsConnection::close(const QString& reason)
{
    // Starts the closing handshake; gone follows when the socket reports disconnected.
    if (open())
        _socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
}

void WsConnection::close(int code, const QString& reason)
{
    if (open())
        _socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void WsConnection::abort()
{
    if (_socket) {
        _socket->flush(); // what was sent before the drop still goes out
        _socket->abort();
    }
    // The abort above may already have run the disconnected handler, which then set the flag and
    // emitted gone.
    if (!_gone) {
        _gone = true;
        emit gone(this);
    }
}
