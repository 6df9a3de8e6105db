/*
 * Builds the services the screens look up, over loopback servers with canned answers for the
 * conversation list, the account pages and the admin page, and over the server at serverUrl for
 * signing in, chat and export. registerScreenServices has to run first, since it fills the
 * file-level pointers that the auth stages use. A shot's state is then put in place with
 * stageSessions and stageAuth, and unstageAuth undoes the latter. stageAuth works by pointing the
 * shared HTTP client at another address while it provokes a failure, then back at the address it
 * found.
 */
#include "screen_services.h"

#include "chat_screen_stages.h"
#include "wechat_screen_stage.h"

#include "core/registry/service_registry.h"
#include "shell/application/shell_bindings.h"
#include "shell/application/shell_controller.h"
#include "updates/application/updates_bindings.h"

#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "auth/application/auth_controller.h"
#include "auth/auth_test_support.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "desktop/application/desktop_bindings.h"
#include "export/application/export_bindings.h"
#include "onboarding/application/onboarding_bindings.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/application/privacy_bindings.h"
#include "privacy/data/consent_store.h"
#include "root_surface.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"

#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QQmlEngine>
#include <QTcpServer>

namespace {

// These point at function-local statics of registerSignInServices and are null until it has run.
// Chat and export share the client behind s_http, so whoever changes its base URL has to put it
// back.
KernelApiHttpClient* s_http = nullptr;
SecureTokenStore* s_tokens = nullptr;
AuthController* s_auth = nullptr;
// Read by the conversation server on each request, so a new value shows from the next request on.
// Anything but "error" and "empty" gives the rows.
QString s_sessionsStage;

// Fixed times in UTC; the list shows them in the machine's local time.
const char* kSessionRows = R"({"items":[
  {"sessionId":"s-pinned","title":"Quarterly revenue review","firstPrompt":"Summarise the Q3 revenue by region and flag anything unusual","lastSeenAt":"2026-03-07T09:05:00.000Z","createdAt":"2026-03-01T08:00:00.000Z","messageCount":12,"pinned":true},
  {"sessionId":"s-wechat","firstPrompt":"Where is my parcel?","lastSeenAt":"2026-03-06T18:42:00.000Z","createdAt":"2026-03-06T18:40:00.000Z","messageCount":4,"channel":"wechat","pinned":false},
  {"sessionId":"s-prompt","firstPrompt":"Draft a polite reply to the supplier asking for a revised delivery date and a discount for the delay","lastSeenAt":"2026-03-05T14:30:00.000Z","createdAt":"2026-03-05T14:29:00.000Z","messageCount":2,"pinned":false},
  {"sessionId":"s-titled","title":"Trip to Lisbon","firstPrompt":"Plan three days in Lisbon in May","lastSeenAt":"2026-02-28T07:15:00.000Z","createdAt":"2026-02-27T20:00:00.000Z","messageCount":8,"pinned":false},
  {"sessionId":"s-untitled","lastSeenAt":"2026-02-11T23:59:00.000Z","createdAt":"2026-02-11T23:58:00.000Z","messageCount":0,"pinned":false}
],"nextCursor":null})";

// The server, client and API are static because the controller goes on using them after this
// function returns.
void registerSessionsServices()
{
    // The handler looks at neither path nor method: the stage alone picks the answer.
    static MiniHttpServer server([](const MiniHttpServer::Request&) {
        if (s_sessionsStage == QLatin1String("error"))
            return MiniHttpServer::Reply { 503, R"({"error":{"code":"unavailable","message":"staged"}})", "application/json", false, {} };
        if (s_sessionsStage == QLatin1String("empty"))
            return MiniHttpServer::Reply { 200, R"({"items":[],"nextCursor":null})", "application/json", false, {} };
        return MiniHttpServer::Reply { 200, kSessionRows, "application/json", false, {} };
    });
    // The client takes its address from the running server, so the server has to be constructed
    // first. Statics are destroyed in reverse order, so the client also goes before the server.
    static KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("screens"); });
    static SessionsApi api(http);
    ServiceRegistry::instance().put(std::make_unique<SessionsController>(api), true);
}

// The account pages over a staged profile and usage; the reset times are a fixed
// distance ahead of the moment the shot is drawn.
void registerAccountServices()
{
    // The profile has its own path; a request for any other path gets the usage figures.
    static MiniHttpServer server([](const MiniHttpServer::Request& r) {
        if (r.path == "/v1/auth/me")
            return MiniHttpServer::Reply { 200,
                R"({"id":"i-ada","email":"ada@example.com","display_name":"Ada Lovelace","role":"tenant_admin","tenant_id":"t1","tenant_slug":"analytical-engines"})",
                "application/json", false, {} };
        // Worked out per request, not at registration, so that a shot drawn late in a long run
        // still shows the same distance to the reset.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // 3 h 5 min 30 s ahead. The odd 30 seconds keep a countdown in whole minutes at 3 h 5 min
        // while the view loads and settles.
        const QByteArray day = now.addSecs(3 * 3600 + 5 * 60 + 30).toString(Qt::ISODate).toUtf8();
        // (12 * 24 + 4) hours is 292 h, which with 10 minutes more makes 1,051,800 seconds: 12
        // days, 4 hours and 10 minutes.
        const QByteArray month = now.addSecs(((12 * 24 + 4) * 60 + 10) * 60).toString(Qt::ISODate).toUtf8();
        // The day stands at 18420 of 20000, about 92 %, and the month at 1234567 of 5000000, about
        // 25 %, so one shot shows a nearly used up limit beside a comfortable one.
        return MiniHttpServer::Reply { 200,
            R"({"day":{"used":18420,"limit":20000,"reset_at":")" + day + R"("},"month":{"used":1234567,"limit":5000000,"reset_at":")"
                + month + R"("}})",
            "application/json", false, {} };
    });
    static KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("screens"); });
    auto& registry = ServiceRegistry::instance();
    // The registry takes ownership and hands back a reference, which the three controllers below
    // share; the API therefore goes in first.
    AccountApi& api = registry.put(std::make_unique<AccountApi>(http));
    registry.put(std::make_unique<ProfileController>(api));
    // The callback has to be a coroutine to return a task; this one finishes at once and does
    // nothing.
    registry.put(std::make_unique<PasswordChangeController>(api, [] () -> QCoro::Task<void> { co_return; }));
    registry.put(std::make_unique<UsageController>(api));
}

// The admin page over a staged tenant: the signed-in administrator "i-ada", another
// administrator, two users and a super administrator (shown as a user).
void registerAdminServices()
{
    // Any GET gets the list and any other method is refused, so no action on the page can alter
    // the rows for a later shot.
    static MiniHttpServer server([](const MiniHttpServer::Request& r) {
        if (r.method == "GET")
            return MiniHttpServer::Reply { 200, R"({"identities":[
  {"id":"i-ada","email":"ada@example.com","display_name":"Ada Lovelace","role":"tenant_admin","tenant_id":"t1","created_at":"2026-01-02T08:00:00Z","last_login_at":"2026-03-07T09:05:00Z"},
  {"id":"i-grace","email":"grace@example.com","role":"tenant_admin","tenant_id":"t1","created_at":"2026-01-03T08:00:00Z","last_login_at":"2026-03-06T18:42:00Z"},
  {"id":"i-alan","email":"alan@example.com","display_name":"Alan Turing","role":"user","tenant_id":"t1","created_at":"2026-01-04T08:00:00Z"},
  {"id":"i-root","email":"ops@example.com","display_name":"Platform operations","role":"super_admin","tenant_id":"t1","created_at":"2026-01-01T08:00:00Z"},
  {"id":"i-kat","email":"katherine.johnson.flight.dynamics@example.com","role":"user","tenant_id":"t1","created_at":"2026-01-05T08:00:00Z","last_login_at":"2026-02-11T23:59:00Z"}
]})", "application/json", false, {} };
        return MiniHttpServer::Reply { 403, R"({"error":{"code":"forbidden","message":"Only tenant administrators can manage users"}})",
            "application/json", false, {} };
    });
    static KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("screens"); });
    auto& registry = ServiceRegistry::instance();
    AdminApi& api = registry.put(std::make_unique<AdminApi>(http));
    registry.put(std::make_unique<AdminController>(api));
}

// A port on loopback where nothing listens.
QString closedBaseUrl()
{
    // Port 0 lets the system pick a free port. It has to be read before close(), after which the
    // server no longer reports one. A connection to the closed port is normally refused at once,
    // so a stage need not sit through a timeout.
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
    // Has to come before the lookup of ConsentController below, which expects it in the registry.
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
    // QML does not own these instances, and they have to outlive the engine; being static or held
    // by the registry, they are not tied to this call.
    qmlRegisterSingletonInstance(uri, 1, 0, "AuthController", &auth);
    qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", &ServiceRegistry::instance().find<ConsentController>());
    // QML gets the enum values only; the text is the error shown if a view tries to create the
    // type.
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

// Call it once: the statics inside keep the preferences and server address of the first call, so a
// second call with others would not replace them.
AuthController& registerScreenServices(std::shared_ptr<PreferencesStore> prefs, const QString& serverUrl)
{
    // Goes first because it sets s_http and creates the auth controller, which the chat and export
    // registrations below need.
    AuthController* auth = registerSignInServices(prefs, serverUrl);
    registerOnboardingServices(prefs);
    registerSessionsServices();
    registerAccountServices();
    registerAdminServices();
    UpdatesBindings::registerServices();
    ShellBindings::registerServices(prefs);
    DesktopBindings::registerServices(prefs);
    registerChatScreenServices(prefs, *s_http, *auth, serverUrl);
    ExportBindings::registerServices(*s_http);
    registerWechatScreenStage();
    return *auth;
}

void stageAuth(const QString& stage)
{
    if (stage.isEmpty())
        return;
    AuthController& auth = *s_auth;
    // Remembered so that the last line can restore it; sign-in, chat and export need the real
    // server again after the stage.
    const QString kernel = s_http->baseUrl();
    if (stage == QLatin1String("serverDown") || stage == QLatin1String("loginDown")) {
        const QString down = closedBaseUrl();
        s_http->setBaseUrl(down);
        if (stage == QLatin1String("serverDown")) {
            // The token is filed under the address the client now points at, so that the refresh
            // finds a saved sign-in for that server and then fails to reach it.
            waitForTask(s_tokens->writeRefreshToken(down, QStringLiteral("rt-screens")));
            waitForTask(auth.refreshAccessToken());
        } else {
            // The failed sign-in is the aim here, so its result is not looked at. No token is
            // saved first, unlike for "serverDown".
            waitForTask(auth.login(QStringLiteral("ada@example.com"), QStringLiteral("correct horse"), false));
        }
    } else if (stage == QLatin1String("serverEnded")) {
        // Lives only in this block, so the refresh has to be waited for before the block ends. It
        // answers 401 to every request, which is how the kernel's refusal is played.
        MiniHttpServer server([](const MiniHttpServer::Request&) {
            return MiniHttpServer::Reply { 401,
                R"({"error":{"code":"auth.session_revoked","message":"This sign-in has ended; please sign in again"}})",
                "application/json", false, {} };
        });
        s_http->setBaseUrl(server.baseUrl());
        waitForTask(s_tokens->writeRefreshToken(server.baseUrl(), QStringLiteral("rt-screens")));
        waitForTask(auth.refreshAccessToken());
    }
    // Reached by each stage, and by an unknown stage name too, for which it changes nothing.
    s_http->setBaseUrl(kernel);
}

void unstageAuth(const QString& stage)
{
    // Needed for signed-in shots: they have no auth stage, and the logout below would sign the
    // demo account out after the first of their images.
    if (stage.isEmpty())
        return;
    AuthController& auth = *s_auth;
    // Switching auto-login off ends a waiting restore; signing out clears the notice.
    auth.setAutoLogin(false);
    // Switched on again so that the next stage starts with auto-login enabled.
    auth.setAutoLogin(true);
    waitForTask(auth.logout());
}

void stageSessions(const QString& stage)
{
    // Only stores the name. A list that is already loaded stays as it is until it asks the server
    // again, so set the stage before the view is loaded.
    s_sessionsStage = stage;
}
