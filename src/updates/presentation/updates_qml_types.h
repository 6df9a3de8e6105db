#pragma once

#include "updates/application/update_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// The registered update controller as a singleton of Orvane.Updates.
struct UpdateControllerForeign {
    Q_GADGET
    QML_FOREIGN(UpdateController)
    QML_NAMED_ELEMENT(UpdateController)
    QML_SINGLETON
public:
    static UpdateController* create(QQmlEngine*, QJSEngine*);
};
