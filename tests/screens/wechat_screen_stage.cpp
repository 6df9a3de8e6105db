/*
 * Replays the WeChat linking exchange without a live transport: QML calls play, which emits
 * ready-made server events through the channel's own signal. Registration puts one object in both
 * the service registry and QML, so what a shot plays reaches the code listening to the registered
 * channel.
 */
#include "wechat_screen_stage.h"

#include "core/registry/service_registry.h"

#include <QQmlEngine>

void WechatScreenStage::play(const QString& moment)
{
    // Every moment starts with the QR code event; "scanning", or any unknown moment, stops there.
    const auto deliver = [this](ServerEvent e) { emit eventReceived(std::make_shared<const ServerEvent>(std::move(e))); };
    deliver(WechatQrcodeReadyEvent { QStringLiteral("http://127.0.0.1:8080/wechat/scan/5f0c9a4e2b7d41e8a3c6d9f1b2e4a7c0") });
    if (moment == QLatin1String("ready"))
        deliver(WechatConfigEvent { QStringLiteral("wxbot_3fa2c1") });
    else if (moment == QLatin1String("expired"))
        deliver(WechatConnectionStatusEvent { QStringLiteral("expired") });
}

void registerWechatScreenStage()
{
    auto& stage = ServiceRegistry::instance().put<WechatChannel>(std::make_unique<WechatScreenStage>(), true);
    // The cast holds because the object was created as a WechatScreenStage one line above. The
    // registry owns it; QML only borrows it.
    qmlRegisterSingletonInstance("Orvane.ScreensStage", 1, 0, "WechatStage", static_cast<WechatScreenStage*>(&stage));
}
