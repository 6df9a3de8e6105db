#pragma once

class LiveTransport;

struct WechatBindings {
    // Registers the permanent channel the WeChat screen reads the transport through.
    static void registerServices(LiveTransport& transport);
};
