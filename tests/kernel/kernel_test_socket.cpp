/*
 * Drives one WebSocket to the kernel from straight-line test code. Incoming frames are stored in
 * arrival order by the receive handler, and waitFor() walks through them with a cursor that the
 * other event waits share, so events are consumed in order. The blocking methods run short local
 * event loops, because frames and state changes arrive only while events are processed. A test
 * opens the socket, authenticates, then sends input and collects the answer.
 */
#include "kernel_test_socket.h"

#include "core/json/lone_surrogates.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

KernelSocket::KernelSocket(QUrl url)
    : _url(std::move(url))
{
    connect(&_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        _raw.append(text);
        // Read as the client reads frames: a delta may hold half of a character.
        Json parsed = json::parseAllowingLoneSurrogates(text.toStdString(), false, "delta");
        // Both lists grow together, so an index means the same frame in each; text that does not
        // parse keeps its place as null.
        _events.append(parsed.is_discarded() ? Json(nullptr) : parsed);
    });
}

// abort() drops the connection at once, without waiting for a closing handshake.
KernelSocket::~KernelSocket() { _socket.abort(); }

bool KernelSocket::open(int timeoutMs)
{
    _socket.open(_url);
    QDeadlineTimer deadline(timeoutMs);
    // The state is looked at again every 20 ms, so a refused connection is noticed only as a
    // timeout.
    while (_socket.state() != QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return _socket.state() == QAbstractSocket::ConnectedState;
}

bool KernelSocket::authenticate(const QString& token, int timeoutMs)
{
    send(Json { { "type", "auth" }, { "token", toStd(token) } });
    // Waiting for an error as well lets a refusal return at once and not after the whole timeout.
    const auto reply = waitFor([](const Json& e) { return isType(e, "auth_ack") || isType(e, "error"); }, timeoutMs);
    return reply && isType(*reply, "auth_ack");
}

void KernelSocket::send(const Json& event) { _socket.sendTextMessage(QString::fromStdString(event.dump())); }
void KernelSocket::sendRaw(const QString& text) { _socket.sendTextMessage(text); }
void KernelSocket::close() { _socket.close(); }

std::optional<Json> KernelSocket::waitFor(const Predicate& match, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Events that do not match are passed over for good: with a, b, c stored, waiting for b
        // leaves the cursor at c, and a later wait for a will not find it. Stored events are
        // searched before the deadline is checked, so one already here is found even with no time
        // left.
        for (; _next < _events.size(); ++_next) {
            if (match(_events[_next]))
                return _events[_next++];
        }
        if (deadline.hasExpired())
            return std::nullopt;
        QEventLoop loop;
        connect(&_socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        connect(&_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        // Each turn lasts 200 ms at most, or less near the deadline: 50 ms left gives a 50 ms
        // turn. The minimum of 1 covers a deadline that passes just before this line.
        QTimer::singleShot(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 200)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

std::optional<Json> KernelSocket::waitForType(const QString& type, int timeoutMs)
{
    const std::string t = type.toStdString();
    return waitFor([t](const Json& e) { return e.is_object() && e.value("type", std::string()) == t; }, timeoutMs);
}

bool KernelSocket::staysQuiet(const Predicate& match, int ms)
{
    const int start = _next;
    const bool quiet = !waitFor(match, ms).has_value();
    // Putting the cursor back lets later waits still see what was passed over here, including the
    // event that broke the silence. A true result takes the full time.
    _next = start;
    return quiet;
}

bool KernelSocket::waitForDisconnected(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (_socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(&_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return _socket.state() == QAbstractSocket::UnconnectedState;
}

QList<Json> KernelSocket::collectAnswer(const QString& sessionId, int timeoutMs)
{
    const std::string sid = sessionId.toStdString();
    QList<Json> out;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // One deadline covers the whole answer, and each wait gets what remains of it. Events of
        // other sessions are consumed on the way, so two answers running at once cannot be
        // collected one after the other.
        const auto e = waitFor([&sid](const Json& e) { return e.is_object() && e.value("sessionId", std::string()) == sid
                                                           && !isType(e, "tenant_event"); },
            int(qMax<qint64>(1, deadline.remainingTime())));
        if (!e)
            break;
        out.append(*e);
        if (isType(*e, "message_stop") || isType(*e, "error"))
            return out;
    }
    // On a timeout the events so far are returned; the answer is complete only if the last one is
    // message_stop or error.
    return out;
}

QList<Json> KernelSocket::ask(const QString& sessionId, const QString& text, int timeoutMs)
{
    send(Json { { "type", "user_input" }, { "sessionId", toStd(sessionId) }, { "text", toStd(text) },
        { "messageId", toStd(newSessionId()) } });
    return collectAnswer(sessionId, timeoutMs);
}

// value() throws on anything but an object, and unparsable frames are stored as null, so the
// object check must come first.
bool isType(const Json& event, const char* type) { return event.is_object() && event.value("type", std::string()) == type; }

QString typeOf(const Json& event) { return event.is_object() ? toQ(event.value("type", std::string())) : QString(); }

QStringList collapsedTypes(const QList<Json>& events)
{
    QStringList out;
    for (const Json& e : events) {
        const QString t = typeOf(e);
        // Only neighbours are merged, so the order stays visible: a, a, b, a becomes a, b, a.
        if (out.isEmpty() || out.last() != t)
            out.append(t);
    }
    return out;
}

QString newSessionId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
