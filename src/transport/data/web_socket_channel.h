#pragma once

#include "transport/data/web_socket_connection.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>

// One client WebSocket as a stream of text frames plus a sink:
// - frames written while the socket is still opening wait until it opens and are
//   lost if it never does;
// - the open must finish within the connect timeout, else the channel fails;
// - a failure is reported as failed() (possibly more than once) and the end of
//   the stream as finished() (once). A socket that cannot connect may report
//   them in either order.
// The channel deletes itself (deleteLater) once its stream has ended.
class WebSocketChannel : public QObject {
    Q_OBJECT
public:
    explicit WebSocketChannel(QObject* parent = nullptr);
    ~WebSocketChannel() override;

    void open(const QUrl& url, std::chrono::milliseconds connectTimeout);
    void sendText(const QString& frame);

    // Starts an orderly close and disposes of the channel when it is done.
    void closeSink();
    // Like closeSink, and resolves once the stream has ended or `limit` passed
    // (then the socket is dropped).
    QCoro::Task<void> closeSinkAndWait(std::chrono::milliseconds limit);
    // Drops the socket at once; the stream ends without a failure.
    void abort();

    bool hasEnded() const { return _ended; }
    // The close code and reason the server sent, once its closing frame arrived;
    // 0 and empty when the socket ended without one.
    int closeCode() const { return _closeCode; }
    const QString& closeReason() const { return _closeReason; }
    QUrl requestUrl() const { return _socket.requestUrl(); }

signals:
    void textReceived(const QString& frame);
    void failed(const QString& reason);
    void finished();

private:
    void _onConnected();
    void _onDisconnected();
    void _onSocketError();
    void _onConnectTimeout();
    void _end();

    WebSocketConnection _socket;
    QTimer _connectTimer;
    QStringList _pending;
    bool _ended = false;
    bool _failed = false;
    int _closeCode = 0;
    QString _closeReason;
};
