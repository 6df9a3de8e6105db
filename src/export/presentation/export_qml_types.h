#pragma once

// The export controller as a QML singleton of Orvane.Export: the instance registered
// in the service registry; QML never owns it.

#include "export/application/export_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct ExportControllerForeign {
    Q_GADGET
    QML_FOREIGN(ExportController)
    QML_NAMED_ELEMENT(ExportController)
    QML_SINGLETON
public:
    static ExportController* create(QQmlEngine*, QJSEngine*);
};
