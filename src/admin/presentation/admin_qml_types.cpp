/*
 * Hands QML the registry's shared admin controller.
 */
#include "admin/presentation/admin_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

AdminController* AdminControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    AdminController* controller = &ServiceRegistry::instance().find<AdminController>();
    // Without this the QML engine could delete an object that the registry still holds.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}
