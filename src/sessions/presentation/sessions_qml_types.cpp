/*
 * Hands QML the controller held by the service registry, which must be registered before QML first
 * uses the singleton.
 */
#include "sessions/presentation/sessions_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

SessionsController* SessionsControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    SessionsController* controller = &ServiceRegistry::instance().find<SessionsController>();
    // Otherwise the engine could delete an object it does not own.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}
