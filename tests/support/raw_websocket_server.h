#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A WebSocket server on loopback that writes frames byte for byte as the test
// gives them: fragments cut inside a character, frames split across writes,
// control frames between fragments. It answers the client's handshake, records
// the client's text frames and answers "auth" frames with an auth_ack.
class RawWebSocketServer : public QObject {
    Q_OBJECT
public:
    explicit RawWebSocketServer(QObject* parent = nullptr);
    ~RawWebSocketServer() override;

    // The http:// origin the client is configured with.
    QString baseUrl() const;
    int connectionCount() const { return int(_connections.size()); }
    int lastConnection() const { return connectionCount() - 1; }
    bool isOpen(int connection) const;
    // The client's text frames, unmasked.
    QStringList frames(int connection) const { return _connections.value(connection).frames; }
    // The client's pong payloads and the close code it sent (0 before any).
    QList<QByteArray> pongs(int connection) const { return _connections.value(connection).pongs; }
    quint16 clientCloseCode(int connection) const { return _connections.value(connection).closeCode; }

    // One unmasked server frame.
    static QByteArray frame(quint8 opcode, bool fin, const QByteArray& payload);
    // An unmasked frame whose first byte (FIN, reserved bits, opcode) is given whole.
    static QByteArray frameWithFirstByte(quint8 first, const QByteArray& payload);
    void sendRaw(int connection, const QByteArray& bytes);
    void sendFrame(int connection, quint8 opcode, bool fin, const QByteArray& payload)
    {
        sendRaw(connection, frame(opcode, fin, payload));
    }
    void abortConnection(int connection);

signals:
    void connectionOpened(int connection);
    void frameReceived(int connection, const QString& frame);
    void connectionClosed(int connection);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool upgraded = false;
        bool open = false;
        QStringList frames;
        QList<QByteArray> pongs;
        quint16 closeCode = 0;
    };
    void _onReadable(int index);
    void _readFrames(int index);

    QTcpServer _server;
    QList<Connection> _connections;
};
