#include "app/qml_services.h"

#include "auth/application/auth_controller.h"
#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"
#include "root_surface.h"
#include "shell/application/locale_controller.h"
#include "shell/application/theme_controller.h"

#include <QQmlEngine>

void registerQmlServices()
{
    auto& registry = ServiceRegistry::instance();
    const char* uri = "Orvane.Services";
    qmlRegisterSingletonInstance(uri, 1, 0, "ThemeController", &registry.find<ThemeController>());
    qmlRegisterSingletonInstance(uri, 1, 0, "LocaleController", &registry.find<LocaleController>());
    qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", &registry.find<ConsentController>());
    qmlRegisterSingletonInstance(uri, 1, 0, "AuthController", &registry.find<AuthController>());
    qmlRegisterUncreatableMetaObject(AuthStateKindClass::staticMetaObject, uri, 1, 0, "AuthState", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(AppThemeModeClass::staticMetaObject, uri, 1, 0, "AppThemeMode", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(AppLocaleClass::staticMetaObject, uri, 1, 0, "AppLocale", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(RootSurfaceClass::staticMetaObject, uri, 1, 0, "RootSurface", QStringLiteral("enum"));
}
