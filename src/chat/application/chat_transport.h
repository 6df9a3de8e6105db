#pragma once

#include "transport/domain/client_event.h"
#include "transport/domain/server_event.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>
#include <stdexcept>

// send() without an open socket. The text is the transport's own:
// "LiveTransport.send: not connected".
class ChatTransportNotConnected : public std::runtime_error {
public:
    ChatTransportNotConnected();
    using std::runtime_error::runtime_error;
};

// What the chat engine needs from the live WebSocket transport. The application
// adapts the real transport to this; tests drive a fake.
class ChatTransport : public QObject {
    Q_OBJECT
public:
    // The transport's connection state, value for value.
    enum class LiveState { idle, connecting, authed, refreshingAuth, closed, error };
    Q_ENUM(LiveState)

    using QObject::QObject;

    virtual LiveState state() const = 0;
    // Null, or why the state is error ("no_token", "auth_rejected:<reason>", ...).
    virtual std::optional<QString> lastError() const = 0;
    // Writes one frame. Throws ChatTransportNotConnected when there is no socket.
    virtual void send(const ClientEvent& event) = 0;
    // The conversation the transport resumes after each authentication; sends nothing.
    virtual void registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid) = 0;
    // Drops any pending back-off and connects at once with the last token.
    virtual void reconnectNow() = 0;
    // (Re)connects with this access token; never throws.
    virtual QCoro::Task<void> connectWithToken(QString token) = 0;

signals:
    // Every decoded server event, in frame order.
    void serverEvent(const ServerEvent& event);
    // Every state change, also when the new state equals the old one.
    void stateChanged(ChatTransport::LiveState state);
    void lastErrorChanged();
};
