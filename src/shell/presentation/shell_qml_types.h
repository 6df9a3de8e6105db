#pragma once

// The shell's controllers as QML singletons of Orvane.Shell. Each singleton is
// the instance registered in the service registry; QML never owns it.

#include "shell/application/locale_controller.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct ThemeControllerForeign {
    Q_GADGET
    QML_FOREIGN(ThemeController)
    QML_NAMED_ELEMENT(ThemeController)
    QML_SINGLETON
public:
    static ThemeController* create(QQmlEngine*, QJSEngine*);
};

struct LocaleControllerForeign {
    Q_GADGET
    QML_FOREIGN(LocaleController)
    QML_NAMED_ELEMENT(LocaleController)
    QML_SINGLETON
public:
    static LocaleController* create(QQmlEngine*, QJSEngine*);
};

struct ShellControllerForeign {
    Q_GADGET
    QML_FOREIGN(ShellController)
    QML_NAMED_ELEMENT(ShellController)
    QML_SINGLETON
public:
    static ShellController* create(QQmlEngine*, QJSEngine*);
};
