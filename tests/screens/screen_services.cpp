#include "screen_services.h"

#include "chat_screen_stages.h"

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

#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QQmlEngine>
#include <QTcpServer>

namespace {

KernelApiHttpClient* s_http = nullptr;
SecureTokenStore* s_tokens = nullptr;
AuthController* s_auth = nullptr;

// A port on loopback where nothing listens.
QString closedBaseUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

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
    s_http = &http;
    s_tokens = &tokens;
    static AuthController auth(api, config, http, session, tokens);
    s_auth = &auth;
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
    registerChatScreenServices(prefs, *s_http, *auth, serverUrl);
    return *auth;
}

void stageAuth(const QString& stage)
{
    if (stage.isEmpty())
        return;
    AuthController& auth = *s_auth;
    const QString kernel = s_http->baseUrl();
    if (stage == QLatin1String("serverDown") || stage == QLatin1String("loginDown")) {
        const QString down = closedBaseUrl();
        s_http->setBaseUrl(down);
        if (stage == QLatin1String("serverDown")) {
            waitForTask(s_tokens->writeRefreshToken(down, QStringLiteral("rt-screens")));
            waitForTask(auth.refreshAccessToken());
        } else {
            waitForTask(auth.login(QStringLiteral("ada@example.com"), QStringLiteral("correct horse"), false));
        }
    } else if (stage == QLatin1String("serverEnded")) {
        MiniHttpServer server([](const MiniHttpServer::Request&) {
            return MiniHttpServer::Reply { 401,
                R"({"error":{"code":"auth.session_revoked","message":"This sign-in has ended; please sign in again"}})",
                "application/json", false, {} };
        });
        s_http->setBaseUrl(server.baseUrl());
        waitForTask(s_tokens->writeRefreshToken(server.baseUrl(), QStringLiteral("rt-screens")));
        waitForTask(auth.refreshAccessToken());
    }
    s_http->setBaseUrl(kernel);
}

void unstageAuth(const QString& stage)
{
    if (stage.isEmpty())
        return;
    AuthController& auth = *s_auth;
    // Switching auto-login off ends a waiting restore; signing out clears the notice.
    auth.setAutoLogin(false);
    auth.setAutoLogin(true);
    waitForTask(auth.logout());
}
