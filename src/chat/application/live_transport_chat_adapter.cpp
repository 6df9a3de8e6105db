/*
 * Presents a LiveTransport through the ChatTransport interface. Signals from the transport are
 * emitted again as the adapter's own, and calls go straight through, with states and the
 * not-connected exception translated into the chat side's types. No state is cached here, so
 * state() and lastError() give what the transport reports at the moment of the call.
 */
#include "chat/application/live_transport_chat_adapter.h"

#include "transport/application/live_transport.h"

namespace {

ChatTransport::LiveState toChat(live::LiveState state)
{
    switch (state) {
    case live::LiveState::idle:
        return ChatTransport::LiveState::idle;
    case live::LiveState::connecting:
        return ChatTransport::LiveState::connecting;
    case live::LiveState::authed:
        return ChatTransport::LiveState::authed;
    case live::LiveState::refreshingAuth:
        return ChatTransport::LiveState::refreshingAuth;
    case live::LiveState::closed:
        return ChatTransport::LiveState::closed;
    case live::LiveState::error:
        // Leaves the switch for the return below, which also covers a value outside the
        // enumerators.
        break;
    }
    return ChatTransport::LiveState::error;
}

} // namespace

LiveTransportChatAdapter::LiveTransportChatAdapter(LiveTransport& transport, QObject* parent)
    : ChatTransport(parent)
    , _transport(transport)
{
    QObject::connect(&_transport, &LiveTransport::eventReceived, this, [this](const ServerEventPtr& event) {
        // The signal carries a pointer while serverEvent takes the event itself, so a null is
        // dropped before the dereference.
        if (event)
            emit serverEvent(*event);
    });
    QObject::connect(&_transport, &LiveTransport::stateChanged, this,
        [this](live::LiveState state) { emit stateChanged(toChat(state)); });
    QObject::connect(&_transport, &LiveTransport::lastErrorChanged, this, &ChatTransport::lastErrorChanged);
}

ChatTransport::LiveState LiveTransportChatAdapter::state() const { return toChat(_transport.state()); }

std::optional<QString> LiveTransportChatAdapter::lastError() const { return _transport.lastError(); }

void LiveTransportChatAdapter::send(const ClientEvent& event)
{
    // Only the transport's state error becomes the chat side's exception; other exception types
    // pass through unchanged.
    try {
        _transport.send(event);
    } catch (const TransportStateError&) {
        throw ChatTransportNotConnected();
    }
}

void LiveTransportChatAdapter::registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid)
{
    _transport.registerActiveSession(std::move(sessionId), std::move(afterUuid));
}

void LiveTransportChatAdapter::reconnectNow() { _transport.reconnectNow(); }

QCoro::Task<void> LiveTransportChatAdapter::connectWithToken(QString token)
{
    co_await _transport.connect(std::move(token));
}
