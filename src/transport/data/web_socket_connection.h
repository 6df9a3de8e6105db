#pragma once

#include "transport/data/ws_frame.h"
#include "transport/data/ws_message_assembler.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

class QTcpSocket;

// A client WebSocket over a TCP or TLS socket. Text messages are decoded as UTF-8
// once whole, so a character cut between two fragments arrives intact; a whole
// message that is not UTF-8 is dropped as malformed and the connection stays.
// Pings are answered; binary messages are read and dropped.
//
// Signals: connected() once the server switched protocols; errorOccurred() when
// the connection fails (the state may still be closing); disconnected() once the
// connection that had started ends. abort() and the destructor emit nothing.
class WebSocketConnection : public QObject {
    Q_OBJECT
public:
    // Bounds on one message and on the server's handshake answer.
    static constexpr qint64 maxMessageBytes = 64 * 1024 * 1024;
    static constexpr qint64 maxHandshakeBytes = 64 * 1024;
    // How long an orderly close waits for the server before dropping the socket.
    static constexpr int closeHandshakeMs = 5000;

    explicit WebSocketConnection(QObject* parent = nullptr);
    ~WebSocketConnection() override;

    void open(const QUrl& url);
    // One text frame; dropped unless connected.
    void sendTextMessage(const QString& message);
    // Starts the closing handshake; a connection still opening is dropped at once
    // (and reports nothing).
    void close(quint16 code = ws::closeNormal);
    void abort();

    QAbstractSocket::SocketState state() const { return _state; }
    QString errorString() const { return _errorString; }
    QUrl requestUrl() const { return _url; }
    // What the server's close frame said: 1005 when it gave no code, 0 before any.
    quint16 closeCode() const { return _closeCode; }
    QString closeReason() const { return _closeReason; }

signals:
    void connected();
    void disconnected();
    void errorOccurred(const QString& reason);
    void textMessageReceived(const QString& message);

private:
    void _onTransportReady();
    void _onReadable();
    void _readHandshake();
    void _readFrames();
    void _onIncoming(ws::Incoming incoming);
    void _onClose(const QByteArray& payload);
    void _onTcpDisconnected();
    void _onTcpError();
    void _fail(const QString& reason, std::optional<quint16> closeCode);
    void _write(ws::Opcode opcode, const QByteArray& payload);
    void _dropSocket();
    void _finish();

    std::unique_ptr<QTcpSocket> _tcp;
    QAbstractSocket::SocketState _state = QAbstractSocket::UnconnectedState;
    QUrl _url;
    QByteArray _key;
    QByteArray _head;
    ws::FrameReader _reader { maxMessageBytes };
    ws::MessageAssembler _assembler { maxMessageBytes };
    QString _errorString;
    quint16 _closeCode = 0;
    QString _closeReason;
    bool _closeSent = false;
    QTimer _closeTimer;
};
