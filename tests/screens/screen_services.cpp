#include "screen_services.h"

#include "core/registry/service_registry.h"
#include "shell/application/shell_bindings.h"
#include "shell/application/shell_controller.h"
#include "updates/application/updates_bindings.h"

#include "auth/application/auth_controller.h"
#include "auth/auth_test_support.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "onboarding/application/onboarding_bindings.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/application/privacy_bindings.h"
#include "privacy/data/consent_store.h"
#include "root_surface.h"

#include <QQmlEngine>

namespace {

// A signed-out auth controller with its secrets in memory, talking to the given
// server, and the consent controller over the throwaway store (no consent given yet).
AuthController* registerSignInServices(std::shared_ptr<PreferencesStore> prefs, const QString& serverUrl)
{
    PrivacyBindings::registerServices(ConsentStore::open(prefs));
    const KernelApiConfig config(serverUrl);
    static KernelApiHttpClient http(config, [] { return std::optional<QString>(); });
    static AuthApi api(http);
    static AuthSessionStore session(prefs);
    static SecureTokenStore tokens(prefs, std::make_unique<MemorySecretBackend>(), [](const QString&) { });
    static AuthController auth(api, config, http, session, tokens);
    auth.onStart();

    const char* uri = "Orvane.Services";
    qmlRegisterSingletonInstance(uri, 1, 0, "AuthController", &auth);
    qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", &ServiceRegistry::instance().find<ConsentController>());
    qmlRegisterUncreatableMetaObject(AuthStateKindClass::staticMetaObject, uri, 1, 0, "AuthState", QStringLiteral("enum"));
    qmlRegisterUncreatableMetaObject(RootSurfaceClass::staticMetaObject, uri, 1, 0, "RootSurface", QStringLiteral("enum"));
    return &auth;
}

// Onboarding over an empty workspace store in the throwaway preferences.
void registerOnboardingServices(std::shared_ptr<PreferencesStore> prefs)
{
    static WorkspaceStore workspaces(prefs);
    OnboardingBindings::registerServices(workspaces);
    qmlRegisterUncreatableMetaObject(OnboardingStateClass::staticMetaObject, "Orvane.Services", 1, 0, "OnboardingState",
        QStringLiteral("enum"));
}

} // namespace

AuthController& registerScreenServices(std::shared_ptr<PreferencesStore> prefs, const QString& serverUrl)
{
    AuthController* auth = registerSignInServices(prefs, serverUrl);
    registerOnboardingServices(prefs);
    UpdatesBindings::registerServices();
    ShellBindings::registerServices(prefs);
    return *auth;
}
