#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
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
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit MiniHttpServer(Handler handler, QObject* parent = nullptr);

    QString baseUrl() const;
    const QList<Request>& requests() const { return _requests; }
    void setHandler(Handler handler) { _handler = std::move(handler); }

private:
    void _onReadable(QTcpSocket* socket);

    QTcpServer _server;
    Handler _handler;
    QList<Request> _requests;
    QMap<QTcpSocket*, QByteArray> _buffers;
};
