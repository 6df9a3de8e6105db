#pragma once

#include "core/json/json.h"
#include "kernel_context.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QWebSocket;
class WsConnection;

// Every live socket, grouped by identity. Sends conversation events to the sockets that
// follow a conversation (applying the test faults), tenant events to all sockets of an
// identity, and closes the sockets of sign-ins that ended.
class WsHub : public QObject, public KernelEvents {
    Q_OBJECT
public:
    WsHub(const KernelOptions& options, QObject* parent = nullptr);
    ~WsHub() override;

    WsConnection* adopt(std::unique_ptr<QWebSocket> socket);
    void registerAuthed(WsConnection* connection);
    QList<WsConnection*> connectionsOf(const QString& identityId) const;

    void sendToConversation(const QString& identityId, const QString& conversationId, quint64 runId, const Json& event);
    void sendToIdentity(const QString& identityId, const Json& event, const WsConnection* except = nullptr);
    void runFinished(quint64 runId);

    // KernelEvents
    void sessionChanged(const QString& identityId, const QString& tenantId, const QString& conversationId, const QString& op) override;
    void transcriptAppended(const QString& identityId, const QString& tenantId, const QString& conversationId,
        const QString& entryUuid) override;
    void signInsRevoked(const QList<QString>& signInIds) override;
    void identityRemoved(const QString& identityId) override;

    void closeAll();

Q_SIGNALS:
    // Things whose running answers should stop.
    void identityGone(const QString& identityId);
    void conversationDeleted(const QString& conversationId);

    void frame(WsConnection* connection, const QString& text);
    void binary(WsConnection* connection);

private:
    void _forget(WsConnection* connection);

    const KernelOptions& _options;
    quint64 _nextId = 1;
    QList<QPointer<WsConnection>> _all;
    QHash<QString, QList<QPointer<WsConnection>>> _byIdentity;
};
