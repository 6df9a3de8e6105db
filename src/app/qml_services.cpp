#include "app/qml_services.h"

#include "auth/application/auth_controller.h"
#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"
#include "root_surface.h"

#include <QQmlEngine>

void registerQmlServices()
{
    auto& registry = ServiceRegistry::instance();
    const char* uri = "Orvane.Services";
    qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", &registry.find<ConsentController>());
    qmlRegisterSingletonInstance(uri, 1, 0, "AuthController", &registry.find<AuthController>());
    qmlRegisterUncreatableMetaObject(AuthStateKindClass::staticMetaObject, uri, 1, 0, "AuthState", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(RootSurfaceClass::staticMetaObject, uri, 1, 0, "RootSurface", QStringLiteral("enum"));
}
