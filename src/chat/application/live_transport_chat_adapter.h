/*
 * Declares an adapter that forwards ChatTransport calls to a LiveTransport it refers to but does
 * not own.
 */
#pragma once

#include "chat/application/chat_transport.h"

class LiveTransport;

// The chat engine's view of the one live WebSocket transport.
class LiveTransportChatAdapter : public ChatTransport {
    Q_OBJECT
public:
    explicit LiveTransportChatAdapter(LiveTransport& transport, QObject* parent = nullptr);

    LiveState state() const override;
    std::optional<QString> lastError() const override;
    void send(const ClientEvent& event) override;
    void registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid) override;
    void reconnectNow() override;
    QCoro::Task<void> connectWithToken(QString token) override;

private:
    // Held by reference, so the transport must outlive every call on the adapter.
    LiveTransport& _transport;
};
