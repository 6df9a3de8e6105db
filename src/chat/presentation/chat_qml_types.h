#pragma once

// The chat engine's controller as the QML singleton ChatController of
// Orvane.Chat: the instance registered in the service registry; QML never owns it.

#include "chat/application/chat_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct ChatControllerForeign {
    Q_GADGET
    QML_FOREIGN(ChatController)
    QML_NAMED_ELEMENT(ChatController)
    QML_SINGLETON
public:
    static ChatController* create(QQmlEngine*, QJSEngine*);
};
