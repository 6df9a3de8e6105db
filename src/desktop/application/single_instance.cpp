/*
 * Lets a second start of the app hand its message to the first over a local socket. The exchange
 * is one line each way: the sender writes a message ended by a newline, and the listener answers
 * with kReceipt, closes the connection and emits messageReceived. A start should try sendToRunning
 * before listen, since listen treats a socket that nobody answers as left over.
 */
#include "desktop/application/single_instance.h"

#include "core/logging/debug_print.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// In bytes; bounds both a line that has not ended yet and what is read of a finished one.
constexpr int kMaxMessage = 1024;
const QByteArray kReceipt = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , _socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    if (_server)
        _server->close(); // removes the socket file
}

QString SingleInstance::defaultSocketPath()
{
    const QString own = qEnvironmentVariable("ORVANE_INSTANCE_DIR");
    if (!own.isEmpty())
        return QDir(own).filePath(QStringLiteral("orvane-instance"));
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // Qt makes /tmp/runtime-<user> with mode 0700 when the session has no runtime folder.
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    return QDir(folder).filePath(QStringLiteral("orvane-instance"));
}

// Connects and hangs up without sending a line, so the listener emits no message for it.
bool SingleInstance::isRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

bool SingleInstance::sendToRunning(const QByteArray& message, int connectTimeoutMs, int receiptTimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // The newline marks the end for the reader, which takes a single line, so the message must not
    // contain one itself.
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return false;
    // The receipt says the running app took it; a hung one would leave the user with nothing.
    QElapsedTimer clock;
    clock.start();
    while (!socket.canReadLine()) {
        // One time budget covers all rounds of the loop: with 10000 ms allowed and 2500 gone, the
        // next wait gets at most 7500. Data arriving in pieces cannot extend it.
        const int left = receiptTimeoutMs - int(clock.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left))
            return false;
    }
    return socket.readLine() == kReceipt;
}

bool SingleInstance::listen()
{
    // A second call reports the present state and does not try again after a failure.
    if (_server)
        return _server->isListening();
    const QString folder = QFileInfo(_socketPath).absolutePath();
    // Only a folder made here is narrowed to its owner; an existing one keeps its permissions.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::_onConnection);
    if (_server->listen(_socketPath))
        return true;
    // Nobody answered before we got here, so a socket file still there is a crashed run's.
    if (_server->serverError() == QAbstractSocket::AddressInUseError && !isRunning(500)) {
        // Reached only when the address is taken and the probe got no connection. Without the
        // probe, this would delete the socket of a live instance.
        QLocalServer::removeServer(_socketPath);
        if (_server->listen(_socketPath))
            return true;
    }
    debugPrint(QStringLiteral("[desktop] cannot listen on ") + _socketPath + QStringLiteral(": ") + _server->errorString());
    return false;
}

bool SingleInstance::isListening() const
{
    return _server && _server->isListening();
}

void SingleInstance::_onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A line can arrive in parts; this returns and waits for the next readyRead, unless
            // more than kMaxMessage bytes came without a newline.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            const QByteArray message = socket->readLine(kMaxMessage).trimmed();
            // The receipt goes out before messageReceived is emitted, so a slow handler does not
            // keep the sender waiting.
            socket->write(kReceipt);
            socket->flush();
            socket->disconnectFromServer();
            emit messageReceived(message);
        });
    }
}
