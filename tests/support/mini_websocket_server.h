#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocketServer>
#include <functional>

class QWebSocket;

// A WebSocket server on loopback for staging exact frames and faults. Connections
// are numbered from 0 in the order they were accepted.
class MiniWebSocketServer : public QObject {
    Q_OBJECT
public:
    // Runs for every text frame a client sends, after it has been recorded.
    using FrameHandler = std::function<void(MiniWebSocketServer& server, int connection, const QString& frame)>;

    explicit MiniWebSocketServer(QObject* parent = nullptr);
    ~MiniWebSocketServer() override;

    // The http:// origin the client is configured with; the socket lives at /ws.
    QString baseUrl() const;
    void setFrameHandler(FrameHandler handler) { _handler = std::move(handler); }
    // Answers every "auth" frame with an auth_ack.
    static FrameHandler ackingAuth();

    int connectionCount() const { return static_cast<int>(_connections.size()); }
    int lastConnection() const { return connectionCount() - 1; }
    QStringList frames(int connection) const { return _connections.value(connection).frames; }
    QUrl requestUrl(int connection) const { return _connections.value(connection).requestUrl; }
    bool isOpen(int connection) const;

    void send(int connection, const QString& frame);
    void sendBinary(int connection, const QByteArray& frame);
    void closeConnection(int connection); // orderly close handshake
    void closeConnection(int connection, int code, const QString& reason);
    void abortConnection(int connection); // drops the TCP connection

signals:
    void connectionOpened(int connection);
    void frameReceived(int connection, const QString& frame);
    void connectionClosed(int connection);

private:
    struct Connection {
        QPointer<QWebSocket> socket;
        QUrl requestUrl;
        QStringList frames;
        bool open = false;
    };

    QWebSocketServer _server;
    QList<Connection> _connections;
    FrameHandler _handler;
};
