#pragma once

// The admin controller as a QML singleton of Orvane.Admin: the instance in the
// service registry (made at the first lookup); QML never owns it.

#include "admin/application/admin_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct AdminControllerForeign {
    Q_GADGET
    QML_FOREIGN(AdminController)
    QML_NAMED_ELEMENT(AdminController)
    QML_SINGLETON
public:
    static AdminController* create(QQmlEngine*, QJSEngine*);
};

struct AdminIdentityListModelForeign {
    Q_GADGET
    QML_FOREIGN(AdminIdentityListModel)
    QML_ANONYMOUS
};
