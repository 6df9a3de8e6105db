/*
 * Follows AuthController's stateChanged and turns the sign-in state into two actions: open or
 * close the live transport, and start or stop the tenant event dispatcher. While started, the
 * dispatcher's listeners hand events to the sessions and chat controllers, as detached coroutines
 * or direct calls. _started pairs the two halves, so the listener ids saved at start are the ones
 * removed at stop.
 */
#include "auth/presentation/signed_in_sync.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "core/registry/service_registry.h"
#include "realtime/application/tenant_event_dispatcher.h"
#include "sessions/application/sessions_controller.h"
#include "transport/application/live_transport.h"

#include <exception>

namespace {

// Fire and forget: the transport reports its own failures through its state.
QCoro::Task<void> runDetached(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception&) {
    }
}

} // namespace

SignedInSync::SignedInSync(QObject* parent)
    : SignedInSync(ServiceRegistry::instance().find<AuthController>(), ServiceRegistry::instance().find<LiveTransport>(),
        ServiceRegistry::instance().find<TenantEventDispatcher>(), &ServiceRegistry::instance().find<ChatController>(),
        parent, &ServiceRegistry::instance().find<SessionsController>())
{
}

SignedInSync::SignedInSync(
    AuthController& auth, LiveTransport& transport, TenantEventDispatcher& dispatcher, ChatController* chat,
    QObject* parent, SessionsController* sessions)
    : QObject(parent)
    , _auth(auth)
    , _transport(transport)
    , _dispatcher(dispatcher)
    , _chat(chat)
    , _sessions(sessions)
{
    _attach();
}

SignedInSync::~SignedInSync()
{
    QObject::disconnect(_worker);
}

void SignedInSync::_attach()
{
    // Subscribing does not replay the present state, so one sync by hand covers a sign-in that
    // happened before this object existed.
    _worker = connect(&_auth, &AuthController::stateChanged, this, &SignedInSync::_syncTransport);
    _syncTransport();
}

void SignedInSync::_syncTransport()
{
    switch (_auth.stateKind()) {
    case AuthStateKindClass::signedIn:
    case AuthStateKindClass::refreshing: {
        const LiveState live = _transport.state();
        const std::optional<QString> token = _auth.currentToken();
        // A connect is issued from these three states alone; in others, such as when a token
        // refresh happens on a running connection, the transport is left as it is.
        if (token && (live == LiveState::idle || live == LiveState::closed || live == LiveState::error))
            runDetached(_transport.connect(*token));
        _startDispatcher();
        break;
    }
    case AuthStateKindClass::signedOut: {
        const LiveState live = _transport.state();
        // A transport in the error state also gets a close, since just idle and closed are
        // skipped.
        if (live != LiveState::idle && live != LiveState::closed)
            runDetached(_transport.close());
        _stopDispatcher();
        break;
    }
    case AuthStateKindClass::authUnknown:
        break;
    }
}

void SignedInSync::_startDispatcher()
{
    // A token refresh brings this call again; a second pass would register the listeners twice and
    // lose the ids needed to remove the first set.
    if (_started)
        return;
    if (_sessions) {
        SessionsController* sessions = _sessions;
        // The lambda holds the controller, not this, and swaps the arguments: the listener gets
        // row then operation, while applyTenantEvent takes operation then row.
        _sessionHandler = _dispatcher.sessionChangedListeners.add(
            [sessions](const QString& rowId, const QString& op) { runDetached(sessions->applyTenantEvent(op, rowId)); });
    }
    if (_chat) {
        ChatController* chat = _chat;
        _transcriptHandler = _dispatcher.transcriptAppendedListeners.add(
            [chat](const QString& sessionId, const QString&) { runDetached(chat->applyTenantEvent(sessionId)); });
        _permissionHandler = _dispatcher.permissionResolvedListeners.add(
            [chat](const QString& sessionId, const QString& requestId, const QString&, const QString&) {
                chat->onPermissionResolved(requestId, sessionId);
            });
    }
    // Started after the listeners are in place, so that early events find them; _stopDispatcher
    // goes the other way round.
    _dispatcher.start();
    _started = true;
}

void SignedInSync::_stopDispatcher()
{
    if (!_started)
        return;
    _dispatcher.stop();
    _dispatcher.sessionChangedListeners.remove(_sessionHandler);
    _dispatcher.transcriptAppendedListeners.remove(_transcriptHandler);
    _dispatcher.permissionResolvedListeners.remove(_permissionHandler);
    _started = false;
}
