/*
 * Relays transport events through a signal-to-signal connection and passes sends straight to the
 * transport, which must outlive this object.
 */
#include "wechat/data/wechat_channel.h"

LiveTransportWechatChannel::LiveTransportWechatChannel(LiveTransport& transport, QObject* parent)
    : WechatChannel(parent)
    , _transport(transport)
{
    connect(&transport, &LiveTransport::eventReceived, this, &WechatChannel::eventReceived);
}

void LiveTransportWechatChannel::send(const ClientEvent& event) { _transport.send(event); }
