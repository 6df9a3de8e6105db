/*
 * Publishes registered controllers, the policy addresses and three enum types to QML under one
 * module URI. It only looks the controllers up, so they must be registered beforehand, and it must
 * run before QML that imports the module is loaded.
 */
#include "app/qml_services.h"

#include "auth/application/auth_controller.h"
#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"
#include "privacy/application/consent_controller.h"
#include "privacy/application/permission_sheet_requests.h"
#include "root_surface.h"

#include <QQmlEngine>

void registerQmlServices(const QString& serverOverride)
{
    auto& registry = ServiceRegistry::instance();
    auto& consent = registry.find<ConsentController>();

    // Static because QML keeps a pointer to the object, not a copy. The addresses are filled in
    // before registration, since the properties are CONSTANT and send no change signal.
    static AppConfig config;
    config.privacyUrl = serverOverride.isEmpty() ? consent.privacyUrl() : serverOverride + QStringLiteral("/privacy");
    config.termsUrl = serverOverride.isEmpty() ? consent.termsUrl() : serverOverride + QStringLiteral("/terms");

    const char* uri = "Orvane.Services";
    qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", &consent);
    qmlRegisterSingletonInstance(uri, 1, 0, "PermissionSheetRequests", &registry.find<PermissionSheetRequests>());
    qmlRegisterSingletonInstance(uri, 1, 0, "AuthController", &registry.find<AuthController>());
    qmlRegisterSingletonInstance(uri, 1, 0, "AppConfig", &config);
    // Gives QML the enum values by name; the text is the error shown if QML tries to create the
    // type.
    qmlRegisterUncreatableMetaObject(AuthStateKindClass::staticMetaObject, uri, 1, 0, "AuthState", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(OnboardingStateClass::staticMetaObject, uri, 1, 0, "OnboardingState", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(RootSurfaceClass::staticMetaObject, uri, 1, 0, "RootSurface", QStringLiteral("enum"));
}
