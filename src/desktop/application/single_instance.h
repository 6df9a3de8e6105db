#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

// One running app per user: the first start listens on a local socket in the
// user's runtime folder, later starts hand it a message there and end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr char kRaise[] = "raise";

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $ORVANE_INSTANCE_DIR (tests, parallel setups), else $XDG_RUNTIME_DIR, else
    // Qt's private per-user runtime folder; the socket is "orvane-instance" in it.
    static QString defaultSocketPath();

    QString socketPath() const { return _socketPath; }

    // True when a running instance answers on the socket.
    bool isRunning(int timeoutMs = 1000) const;
    // Hands one message to the running instance and waits for its receipt. A run
    // that is still loading its window answers once its event loop turns.
    bool sendToRunning(const QByteArray& message, int connectTimeoutMs = 1000, int receiptTimeoutMs = 10000) const;
    // Takes the socket for this process. A socket file left by a crashed run is
    // removed first. False when it cannot listen; the app then runs on alone.
    bool listen();
    bool isListening() const;

signals:
    void messageReceived(const QByteArray& message);

private:
    void _onConnection();

    QString _socketPath;
    QLocalServer* _server = nullptr;
};
