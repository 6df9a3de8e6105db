#include "transport/data/web_socket_channel.h"

#include <QCoroSignal>
#include <QPointer>

WebSocketChannel::WebSocketChannel(QObject* parent)
    : QObject(parent)
{
    _connectTimer.setSingleShot(true);
    QObject::connect(&_connectTimer, &QTimer::timeout, this, &WebSocketChannel::_onConnectTimeout);
    QObject::connect(&_socket, &WebSocketConnection::connected, this, &WebSocketChannel::_onConnected);
    QObject::connect(&_socket, &WebSocketConnection::disconnected, this, &WebSocketChannel::_onDisconnected);
    QObject::connect(&_socket, &WebSocketConnection::errorOccurred, this, &WebSocketChannel::_onSocketError);
    // Binary frames are not part of the protocol and are not forwarded.
    QObject::connect(&_socket, &WebSocketConnection::textMessageReceived, this, &WebSocketChannel::textReceived);
}

WebSocketChannel::~WebSocketChannel()
{
    // Nothing is reported from a channel that is going away.
    _socket.disconnect(this);
    _socket.abort();
}

void WebSocketChannel::open(const QUrl& url, std::chrono::milliseconds connectTimeout)
{
    _connectTimer.start(connectTimeout);
    _socket.open(url);
}

void WebSocketChannel::sendText(const QString& frame)
{
    if (_ended)
        return;
    if (_socket.state() == QAbstractSocket::ConnectedState)
        _socket.sendTextMessage(frame);
    else
        _pending.append(frame);
}

void WebSocketChannel::closeSink()
{
    _pending.clear();
    if (_ended || _socket.state() == QAbstractSocket::UnconnectedState) {
        _end();
        return;
    }
    _socket.close();
    // Closing a socket that never connected ends it without a disconnected signal.
    if (_socket.state() == QAbstractSocket::UnconnectedState)
        _end();
}

QCoro::Task<void> WebSocketChannel::closeSinkAndWait(std::chrono::milliseconds limit)
{
    QPointer<WebSocketChannel> self(this);
    closeSink();
    if (!self || _ended)
        co_return;
    co_await qCoro(this, &WebSocketChannel::finished, limit);
    if (self && !_ended)
        abort();
}

void WebSocketChannel::abort()
{
    _pending.clear();
    _connectTimer.stop();
    _socket.disconnect(this);
    _socket.abort();
    _end();
}

void WebSocketChannel::_onConnected()
{
    _connectTimer.stop();
    const QStringList pending = std::exchange(_pending, {});
    for (const QString& frame : pending)
        _socket.sendTextMessage(frame);
}

void WebSocketChannel::_onDisconnected()
{
    // Without a closing frame Qt still reports code 1000; a socket error before the
    // end tells the two apart.
    if (!_failed) {
        _closeCode = _socket.closeCode();
        _closeReason = _socket.closeReason();
    }
    _end();
}

void WebSocketChannel::_onSocketError()
{
    _failed = true;
    _connectTimer.stop();
    emit failed(_socket.errorString());
    // A socket that failed before it ever connected may not report its end.
    if (_socket.state() == QAbstractSocket::UnconnectedState)
        _end();
}

void WebSocketChannel::_onConnectTimeout()
{
    if (_socket.state() == QAbstractSocket::ConnectedState)
        return;
    QPointer<WebSocketChannel> self(this);
    emit failed(QStringLiteral("connect timed out"));
    if (self)
        abort();
}

void WebSocketChannel::_end()
{
    if (_ended)
        return;
    _ended = true;
    _connectTimer.stop();
    _pending.clear();
    emit finished();
    deleteLater();
}
