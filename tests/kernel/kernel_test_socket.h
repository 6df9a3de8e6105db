#pragma once

#include "core/json/json.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <functional>
#include <optional>

// A test's WebSocket to the kernel: collects every frame and waits (bounded) for the ones
// a test expects. Waits read forward: each match moves the read position past it.
class KernelSocket : public QObject {
    Q_OBJECT
public:
    explicit KernelSocket(QUrl url);
    ~KernelSocket() override;

    bool open(int timeoutMs = 5000);
    // Sends auth and waits for auth_ack; false on an error event or timeout.
    bool authenticate(const QString& token, int timeoutMs = 5000);
    void send(const Json& event);
    void sendRaw(const QString& text);
    void close();

    using Predicate = std::function<bool(const Json&)>;
    std::optional<Json> waitFor(const Predicate& match, int timeoutMs = 10000);
    std::optional<Json> waitForType(const QString& type, int timeoutMs = 10000);
    // True when nothing matching arrives within the time.
    bool staysQuiet(const Predicate& match, int ms);
    bool waitForDisconnected(int timeoutMs = 5000);

    // Sends user_input and collects this conversation's events up to message_stop or an error.
    QList<Json> ask(const QString& sessionId, const QString& text, int timeoutMs = 20000);
    // The events of one conversation from `from` up to and including the end of an answer.
    QList<Json> collectAnswer(const QString& sessionId, int timeoutMs = 20000);

    bool connected() const { return _socket.state() == QAbstractSocket::ConnectedState; }
    const QList<Json>& events() const { return _events; }
    const QStringList& rawFrames() const { return _raw; }
    int position() const { return _next; }
    void skipToEnd() { _next = int(_events.size()); }

private:
    QWebSocket _socket;
    QUrl _url;
    QList<Json> _events;   // decoded frames (null for undecodable ones)
    QStringList _raw;
    int _next = 0;
};

bool isType(const Json& event, const char* type);
QString typeOf(const Json& event);
// The event types in order, with runs of the same type collapsed into one.
QStringList collapsedTypes(const QList<Json>& events);
QString newSessionId();
