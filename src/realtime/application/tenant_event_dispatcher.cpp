/*
 * Listens to the transport and sorts its events by type and kind into the three listener lists.
 * Events that match none of them are dropped, and routing happens only between start and stop.
 */
#include "realtime/application/tenant_event_dispatcher.h"

namespace {
const QString kSessionChanged = QStringLiteral("session_changed");
const QString kTranscriptAppended = QStringLiteral("transcript_appended");
}

TenantEventDispatcher::TenantEventDispatcher(LiveTransport& transport, QObject* parent)
    : QObject(parent)
    , _transport(transport)
{
}

void TenantEventDispatcher::start()
{
    // A second connection would deliver each event to the listeners twice.
    if (_subscription)
        return;
    _subscription = QObject::connect(&_transport, &LiveTransport::eventReceived, this, &TenantEventDispatcher::_route);
}

void TenantEventDispatcher::stop()
{
    QObject::disconnect(_subscription);
    // Clearing the handle makes isStarted false and lets start connect again.
    _subscription = {};
}

void TenantEventDispatcher::_route(const ServerEventPtr& event)
{
    if (!event)
        return;
    if (const auto* tenant = std::get_if<TenantEvent>(event.get())) {
        // A "transcript_appended" notice without a session id reaches no listener, as there is no
        // conversation to name.
        if (tenant->kind == kSessionChanged)
            sessionChangedListeners.call(tenant->rowId, tenant->op);
        else if (tenant->kind == kTranscriptAppended && tenant->sessionId)
            transcriptAppendedListeners.call(*tenant->sessionId, tenant->rowId);
    } else if (const auto* resolved = std::get_if<PermissionResolved>(event.get())) {
        permissionResolvedListeners.call(resolved->sessionId, resolved->requestId, resolved->decision, resolved->source);
    }
}
