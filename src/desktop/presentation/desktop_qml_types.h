#pragma once

// The desktop notifier as the QML singleton DesktopNotifications of Orvane.Desktop:
// the instance in the service registry; QML never owns it.

#include "desktop/application/desktop_notifier.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct DesktopNotifierForeign {
    Q_GADGET
    QML_FOREIGN(DesktopNotifier)
    QML_NAMED_ELEMENT(DesktopNotifications)
    QML_SINGLETON
public:
    static DesktopNotifier* create(QQmlEngine*, QJSEngine*);
};
