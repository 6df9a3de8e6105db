/*
 * Builds the screen's controller over the registered WechatChannel, checking the registry before
 * the lookup so that a missing channel becomes a null pointer.
 */
#include "wechat/presentation/wechat_qml_types.h"

#include "core/registry/service_registry.h"
#include "wechat/data/wechat_channel.h"

namespace {
WechatChannel* registeredChannel()
{
    auto& registry = ServiceRegistry::instance();
    return registry.isRegistered<WechatChannel>() ? &registry.find<WechatChannel>() : nullptr;
}
}

WechatScreenController::WechatScreenController(QObject* parent)
    : WechatConnectController(registeredChannel(), parent)
{
}
