#pragma once

#include "transport/application/live_transport.h"

#include <QObject>

// What the WeChat screen sees of the live transport: its events and send.
class WechatChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Throws like the transport when there is no socket.
    virtual void send(const ClientEvent& event) = 0;

signals:
    void eventReceived(ServerEventPtr event);
};

class LiveTransportWechatChannel : public WechatChannel {
    Q_OBJECT
public:
    explicit LiveTransportWechatChannel(LiveTransport& transport, QObject* parent = nullptr);
    void send(const ClientEvent& event) override;

private:
    LiveTransport& _transport;
};
