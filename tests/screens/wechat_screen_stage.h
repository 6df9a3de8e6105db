#pragma once

#include "wechat/data/wechat_channel.h"

// Stands in for the live transport on the WeChat shots: the shot asks for a moment
// of the linking exchange and this channel plays the kernel's events for it.
class WechatScreenStage : public WechatChannel {
    Q_OBJECT
public:
    using WechatChannel::WechatChannel;
    void send(const ClientEvent&) override { }
    // "scanning" (a code is shown), "ready" (linked) or "expired" (the code ran out).
    Q_INVOKABLE void play(const QString& moment);
};

// Registers the stage as the WeChat channel and as the QML singleton WechatStage
// of the import "Orvane.ScreensStage".
void registerWechatScreenStage();
