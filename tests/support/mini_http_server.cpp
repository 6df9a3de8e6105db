/*
 * Accepts loopback HTTP connections, parses requests out of a per-socket buffer, records them and
 * writes back whatever the handler returns. Bytes arrive through _onReadable(), which may find
 * part of a request, one request or several in the buffer. The reply's fields decide what follows:
 * no answer, a body sent slowly by _trickle(), a close, or another round on the same connection.
 */
#include "support/mini_http_server.h"

#include <QTcpSocket>
#include <QTimer>

MiniHttpServer::MiniHttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , _handler(std::move(handler))
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting sockets, so the queue is emptied
        // here.
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                _buffers.remove(socket);
                // The socket is still emitting this signal, so its deletion is left to the event
                // loop.
                socket->deleteLater();
            });
        }
    });
}

QString MiniHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(_server.serverPort());
}

static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

void MiniHttpServer::_onReadable(QTcpSocket* socket)
{
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length", "0").toInt();
        // The 4 is the blank line's CR LF CR LF. With headEnd at 60 and a length of 10, the
        // request is complete at 74 bytes; until then the buffer is left untouched for the next
        // read.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        _requests << request;

        const Reply reply = _handler(request);
        // The request is already recorded and out of the buffer, and the connection stays open
        // without a reply.
        if (reply.withhold)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& [name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += reply.keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
        if (reply.trickleIntervalMs > 0) {
            socket->write(out);
            _trickle(socket, reply.body, reply.trickleIntervalMs);
            return;
        }
        out += reply.body;
        socket->write(out);
        if (!reply.keepAlive) {
            socket->disconnectFromHost();
            return;
        }
    }
}

void MiniHttpServer::_trickle(QTcpSocket* socket, QByteArray rest, int intervalMs)
{
    QPointer<QTcpSocket> guard(socket);
    // Each timer sends one byte and schedules the next, and an empty rest closes the connection.
    // "abc" at 100 ms goes out at about 100, 200 and 300 ms, with the close at about 400. The
    // guarded pointer matters because the socket may be deleted between two timers.
    QTimer::singleShot(intervalMs, this, [this, guard, rest, intervalMs] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        if (rest.isEmpty()) {
            guard->disconnectFromHost();
            return;
        }
        guard->write(rest.left(1));
        _trickle(guard, rest.mid(1), intervalMs);
    });
}
