#pragma once

// The sessions controller as a QML singleton of Orvane.Sessions: the instance
// registered in the service registry; QML never owns it.

#include "sessions/application/sessions_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct SessionsControllerForeign {
    Q_GADGET
    QML_FOREIGN(SessionsController)
    QML_NAMED_ELEMENT(SessionsController)
    QML_SINGLETON
public:
    static SessionsController* create(QQmlEngine*, QJSEngine*);
};

struct SessionListModelForeign {
    Q_GADGET
    QML_FOREIGN(SessionListModel)
    QML_ANONYMOUS
};
