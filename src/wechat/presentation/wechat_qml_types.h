#pragma once

#include "wechat/application/wechat_connect_controller.h"

#include <QtQml/qqmlregistration.h>

// The controller as the screen creates it, over the registered transport channel
// (none when the app runs without one; connecting then reports the failure).
class WechatScreenController : public WechatConnectController {
    Q_OBJECT
    QML_NAMED_ELEMENT(WechatConnectController)
public:
    explicit WechatScreenController(QObject* parent = nullptr);
};
