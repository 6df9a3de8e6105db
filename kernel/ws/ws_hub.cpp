/*
 * Wraps each accepted socket in a connection and sends events out to the right ones. A new
 * connection sits only in the flat list; it gets identity and conversation events once
 * registerAuthed has also filed it under its identity. Both containers hold QPointers, which turn
 * null when a connection is destroyed, so loops check each entry. When a connection reports that
 * it is gone, _forget takes it out of both.
 */
#include "ws/ws_hub.h"

#include "kernel_options.h"
#include "ws/ws_connection.h"

#include <QWebSocket>

WsHub::WsHub(const KernelOptions& options, QObject* parent)
    : QObject(parent)
    , _options(options)
{
}

WsHub::~WsHub() { closeAll(); }

WsConnection* WsHub::adopt(std::unique_ptr<QWebSocket> socket)
{
    // The hub is the parent and so owns the connection.
    auto* connection = new WsConnection(std::move(socket), _nextId++, this);
    _all.append(connection);
    connect(connection, &WsConnection::textFrame, this, &WsHub::frame);
    connect(connection, &WsConnection::binaryFrame, this, &WsHub::binary);
    connect(connection, &WsConnection::gone, this, &WsHub::_forget);
    return connection;
}

void WsHub::registerAuthed(WsConnection* connection)
{
    // Taking it out first means a repeated sign-in neither lists the socket twice nor leaves it
    // under an earlier identity.
    for (auto& list : _byIdentity)
        list.removeAll(connection);
    _byIdentity[connection->identityId()].append(connection);
}

void WsHub::_forget(WsConnection* connection)
{
    _all.removeAll(connection);
    for (auto it = _byIdentity.begin(); it != _byIdentity.end();) {
        it->removeAll(connection);
        // erase already returns the next entry, so the loop header must not advance as well.
        it = it->isEmpty() ? _byIdentity.erase(it) : std::next(it);
    }
    // This runs inside the connection's own signal, so deleting it at once would destroy an object
    // still in use.
    connection->deleteLater();
}

QList<WsConnection*> WsHub::connectionsOf(const QString& identityId) const
{
    QList<WsConnection*> out;
    for (const auto& c : _byIdentity.value(identityId))
        if (c)
            out.append(c.data());
    return out;
}

void WsHub::sendToConversation(const QString& identityId, const QString& conversationId, quint64 runId, const Json& event)
{
    // A copy: a fault may drop a socket while we go through the list.
    for (WsConnection* c : connectionsOf(identityId)) {
        if (!c->subscriptions.contains(conversationId) || !c->open())
            continue;
        // Counted per connection and run. With faultMalformedEvery at 3, events 3, 6 and 9 are
        // preceded by the broken frame.
        const int n = ++c->runEventCounts[runId];
        const QString sid = QString::fromStdString(event.value("sessionId", std::string()));
        if (_options.faultMalformedEvery > 0 && n % _options.faultMalformedEvery == 0) {
            c->sendRaw(QStringLiteral("{\"type\":\"content_delta\",\"sessionId\":"));
            c->send(Json { { "type", "content_delta" }, { "sessionId", toStd(sid) } });
        }
        if (_options.faultUnknownEvery > 0 && n % _options.faultUnknownEvery == 0)
            c->send(Json { { "type", "orvane_future_event" }, { "sessionId", toStd(sid) }, { "note", "clients ignore unknown events" } });
        c->send(event);
        // Equality, not a multiple: the socket is aborted once per run, after that event was sent.
        if (_options.faultDropAfter > 0 && n == _options.faultDropAfter)
            c->abort();
    }
}

void WsHub::sendToIdentity(const QString& identityId, const Json& event, const WsConnection* except)
{
    for (WsConnection* c : connectionsOf(identityId))
        if (c != except)
            c->send(event);
}

void WsHub::runFinished(quint64 runId)
{
    // A run's counters would otherwise stay for as long as the socket lives.
    for (const auto& c : std::as_const(_all))
        if (c)
            c->runEventCounts.remove(runId);
}

void WsHub::sessionChanged(const QString& identityId, const QString& tenantId, const QString& conversationId, const QString& op)
{
    Json event = Json::object();
    event["type"] = "tenant_event";
    event["kind"] = "session_changed";
    event["tenantId"] = toStd(tenantId);
    event["rowId"] = toStd(conversationId);
    event["sessionId"] = toStd(conversationId);
    event["op"] = toStd(op);
    sendToIdentity(identityId, event);
    if (op == QLatin1String("DELETE"))
        emit conversationDeleted(conversationId);
}

void WsHub::transcriptAppended(const QString& identityId, const QString& tenantId, const QString& conversationId,
    const QString& entryUuid)
{
    Json event = Json::object();
    event["type"] = "tenant_event";
    event["kind"] = "transcript_appended";
    event["tenantId"] = toStd(tenantId);
    event["rowId"] = toStd(entryUuid);
    event["sessionId"] = toStd(conversationId);
    event["op"] = "INSERT";
    sendToIdentity(identityId, event);
}

void WsHub::signInsRevoked(const QList<QString>& signInIds)
{
    // Iterates over a copy, because closing a socket can lead to _forget, which changes _all.
    for (const auto& c : QList<QPointer<WsConnection>>(_all))
        if (c && c->authed() && signInIds.contains(c->auth().signInId))
            c->close(QStringLiteral("signed out"));
}

void WsHub::identityRemoved(const QString& identityId)
{
    // Announced before the sockets close, so directly connected listeners run while they are still
    // registered.
    emit identityGone(identityId);
    for (WsConnection* c : connectionsOf(identityId))
        c->close(QStringLiteral("account removed"));
}

void WsHub::closeAll()
{
    for (const auto& c : QList<QPointer<WsConnection>>(_all))
        if (c)
            c->close(QStringLiteral("server stopping"));
}
