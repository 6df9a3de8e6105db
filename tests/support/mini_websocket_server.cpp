/*
 * Accepts WebSocket connections on loopback and lets a test script the server's side of each one.
 * A connection's number is its position in _connections, where entries are added and not removed,
 * so a number stays valid after the socket has closed. An incoming text frame is recorded first,
 * then announced by signal, then given to the frame handler, which can answer through send(). The
 * sending and closing methods do nothing for a number that is unknown or no longer open.
 */
#include "support/mini_websocket_server.h"

#include <QWebSocket>

MiniWebSocketServer::MiniWebSocketServer(QObject* parent)
    : QObject(parent)
    , _server(QStringLiteral("mini"), QWebSocketServer::NonSecureMode)
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            const int index = connectionCount();
            _connections.append(Connection { socket, socket->requestUrl(), {}, true });
            // The lambda captures the number and not a reference to the entry, because appending
            // later connections can move the list's elements.
            connect(socket, &QWebSocket::textMessageReceived, this, [this, index](const QString& frame) {
                _connections[index].frames.append(frame);
                emit frameReceived(index, frame);
                if (_handler)
                    _handler(*this, index, frame);
            });
            connect(socket, &QWebSocket::disconnected, this, [this, index] {
                _connections[index].open = false;
                emit connectionClosed(index);
            });
            emit connectionOpened(index);
        }
    });
}

MiniWebSocketServer::~MiniWebSocketServer()
{
    for (Connection& c : _connections) {
        if (c.socket) {
            // The connections to this object are cut before the abort, since abort() would
            // otherwise run the disconnected lambda and emit connectionClosed from a
            // half-destroyed server.
            c.socket->disconnect(this);
            c.socket->abort();
        }
    }
}

QString MiniWebSocketServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(_server.serverPort());
}

MiniWebSocketServer::FrameHandler MiniWebSocketServer::ackingAuth()
{
    return [](MiniWebSocketServer& server, int connection, const QString& frame) {
        // The match is on the literal start of the text: type must be the first key, without
        // spaces, and another key must follow. {"type":"auth"} alone gets no answer.
        if (frame.startsWith(QLatin1String(R"({"type":"auth",)")))
            server.send(connection, QStringLiteral(R"({"type":"auth_ack","tenantId":"t1","principal":"u1"})"));
    };
}

bool MiniWebSocketServer::isOpen(int connection) const
{
    // The flag is needed beside the socket pointer, because the socket object stays alive as a
    // child of the server after it disconnects.
    return connection >= 0 && connection < connectionCount() && _connections[connection].open;
}

void MiniWebSocketServer::send(int connection, const QString& frame)
{
    if (isOpen(connection) && _connections[connection].socket)
        _connections[connection].socket->sendTextMessage(frame);
}

void MiniWebSocketServer::sendBinary(int connection, const QByteArray& frame)
{
    if (isOpen(connection) && _connections[connection].socket)
        _connections[connection].socket->sendBinaryMessage(frame);
}

void MiniWebSocketServer::closeConnection(int connection)
{
    if (isOpen(connection) && _connections[connection].socket)
        _connections[connection].socket->close();
}

void MiniWebSocketServer::closeConnection(int connection, int code, const QString& reason)
{
    if (isOpen(connection) && _connections[connection].socket)
        _connections[connection].socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void MiniWebSocketServer::abortConnection(int connection)
{
    if (isOpen(connection) && _connections[connection].socket)
        _connections[connection].socket->abort();
}
