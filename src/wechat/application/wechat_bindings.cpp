/*
 * Wraps the live transport in a channel and registers it under the WechatChannel type.
 */
#include "wechat/application/wechat_bindings.h"

#include "core/registry/service_registry.h"
#include "wechat/data/wechat_channel.h"

void WechatBindings::registerServices(LiveTransport& transport)
{
    ServiceRegistry::instance().put<WechatChannel>(std::make_unique<LiveTransportWechatChannel>(transport), true);
}
