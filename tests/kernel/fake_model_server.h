#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <memory>

class QTcpSocket;

// A stand-in for an OpenAI-compatible model server on loopback: each request it receives
// takes the next scripted answer, whose pieces are written as separate network writes, and
// is recorded with its headers and JSON body. It notices when the kernel drops a connection.
class FakeModelServer : public QObject {
    Q_OBJECT
public:
    struct Script {
        int status = 200;
        QList<QByteArray> pieces; // written one at a time, a short pause apart
        bool stall = false;       // after the pieces, keep the connection open and silent
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        Json body;
        bool droppedByClient = false;         // the kernel closed it before the script ended
    };

    FakeModelServer();
    bool listen();
    // HTTPS with this certificate and key (PEM files).
    bool listenTls(const QString& certPath, const QString& keyPath);
    quint16 port() const { return _server->serverPort(); }

    void enqueue(Script script) { _scripts.append(std::move(script)); }
    const QList<Request>& requests() const { return _requests; }
    int pendingScripts() const { return int(_scripts.size()); }
    bool waitForRequests(int count, int timeoutMs = 10000);
    bool waitForDrop(int index, int timeoutMs = 10000);

    // Pieces of a stream.
    static QByteArray event(const Json& data);
    static QByteArray content(const QString& text);
    static QByteArray reasoning(const QString& text);
    static QByteArray toolCall(int index, const QString& id, const QString& name, const QString& arguments);
    static QByteArray finish(const QString& reason);
    static QByteArray usage(qint64 prompt, qint64 completion);
    static QByteArray done();

private:
    void _onConnection();
    void _read(QTcpSocket* socket);
    void _play(QTcpSocket* socket, int requestIndex, Script script);

    std::unique_ptr<QTcpServer> _server;
    QList<Script> _scripts;
    QList<Request> _requests;
    QMap<QTcpSocket*, QByteArray> _buffers;
};
