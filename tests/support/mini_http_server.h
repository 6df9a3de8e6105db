#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QPointer>
#include <QTcpServer>
#include <functional>

// A tiny HTTP/1.1 server on loopback for staging exact replies and faults.
class MiniHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool withhold = false; // never answer: the client sees no response head
        QList<QPair<QByteArray, QByteArray>> headers;
        // When positive, the head goes out at once and the body one byte per interval.
        int trickleIntervalMs = 0;
        // Keeps the connection open for the next request instead of closing it.
        bool keepAlive = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit MiniHttpServer(Handler handler, QObject* parent = nullptr);

    QString baseUrl() const;
    quint16 port() const { return _server.serverPort(); }
    const QList<Request>& requests() const { return _requests; }
    void setHandler(Handler handler) { _handler = std::move(handler); }

private:
    void _onReadable(QTcpSocket* socket);
    void _trickle(QTcpSocket* socket, QByteArray rest, int intervalMs);

    QTcpServer _server;
    Handler _handler;
    QList<Request> _requests;
    QMap<QTcpSocket*, QByteArray> _buffers;
};
