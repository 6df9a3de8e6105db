/*
 * Hands QML the controller instances that the service registry already holds, so C++ and the views
 * work on the same objects.
 */
#include "shell/presentation/shell_qml_types.h"

#include "core/registry/service_registry.h"

#include <QJSEngine>

namespace {

template <class T>
T* registered()
{
    T* service = &ServiceRegistry::instance().find<T>();
    // Explicit C++ ownership keeps the QML engine from deleting an object that the registry still
    // hands out.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

} // namespace

ThemeController* ThemeControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    return registered<ThemeController>();
}

LocaleController* LocaleControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    return registered<LocaleController>();
}

ShellController* ShellControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    return registered<ShellController>();
}
