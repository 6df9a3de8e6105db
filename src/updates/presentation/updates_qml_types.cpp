/*
 * Gives QML the registry's update controller instead of creating one.
 */
#include "updates/presentation/updates_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

UpdateController* UpdateControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    auto* controller = &ServiceRegistry::instance().find<UpdateController>();
    // Otherwise the QML engine could delete an object the registry owns.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}
