/*
 * Gives QML the registry's DesktopNotifier, marked as owned by C++ so that the JavaScript engine
 * does not delete it.
 */
#include "desktop/presentation/desktop_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

DesktopNotifier* DesktopNotifierForeign::create(QQmlEngine*, QJSEngine*)
{
    auto* notifier = &ServiceRegistry::instance().find<DesktopNotifier>();
    QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
    return notifier;
}
