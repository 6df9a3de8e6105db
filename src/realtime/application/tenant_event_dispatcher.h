#pragma once

#include "core/registry/lifecycle.h"
#include "realtime/application/listener_list.h"
#include "transport/application/live_transport.h"

#include <QObject>
#include <QString>

// Turns the kernel's tenant-wide notices into callbacks: a conversation was
// created, changed or deleted; entries were appended to a transcript; a
// permission request was answered somewhere. Idle until start().
class TenantEventDispatcher : public QObject, public Lifecycle {
    Q_OBJECT
public:
    explicit TenantEventDispatcher(LiveTransport& transport, QObject* parent = nullptr);

    // (row id, op) for kind "session_changed".
    ListenerList<QString, QString> sessionChangedListeners;
    // (conversation id, row id) for kind "transcript_appended" with a conversation.
    ListenerList<QString, QString> transcriptAppendedListeners;
    // (conversation id, request id, decision, source) for permission_resolved.
    ListenerList<QString, QString, QString, QString> permissionResolvedListeners;

    // Subscribes to the transport's events unless already subscribed.
    void start();
    // Drops the subscription; events that arrive meanwhile are not routed.
    void stop();
    bool isStarted() const { return static_cast<bool>(_subscription); }

    void onClose() override { stop(); }

private:
    void _route(const ServerEventPtr& event);

    LiveTransport& _transport;
    QMetaObject::Connection _subscription;
};
