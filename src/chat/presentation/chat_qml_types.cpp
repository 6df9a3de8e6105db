/*
 * Resolves the QML singleton to the registry's controller and keeps the engine from deleting it.
 */
#include "chat_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

ChatController* ChatControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    ChatController* controller = &ServiceRegistry::instance().find<ChatController>();
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}
