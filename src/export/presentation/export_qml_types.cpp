/*
 * Gives the QML engine the registered ExportController, marked as C++ owned so that garbage
 * collection does not delete it.
 */
#include "export/presentation/export_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

ExportController* ExportControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    ExportController* controller = &ServiceRegistry::instance().find<ExportController>();
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}
