/*
 * Checks that AuthBindings::registerServices sets up the sign-in services and starts the session
 * restore by itself. One test has no saved token and ends signed out without a request; the other
 * saves a token first and follows it through refresh, identity and a later API call. The services
 * live in the process-wide ServiceRegistry, so cleanup() empties it after a test and the next can
 * register again.
 */
#include "auth/application/auth_bindings.h"
#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QTemporaryDir>
#include <QtTest>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;

// Start-up rows of the authentication services, against a real keyring.
class TestAuthBindings : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    // The names in type_info are up to the compiler, so the expected order is built from the same
    // typeid names instead of written out.
    static QString nameOf(const std::type_info& t) { return QString::fromLatin1(t.name()); }

private slots:
    void cleanup() { ServiceRegistry::instance().disposeAll(); }

    void registersInOrderAndStartsSignedOutWithEmptyKeyring()
    {
        // Here a request would get a 500, but the test expects none to be sent.
        MiniHttpServer server([](const Request&) { return Reply { 500, {}, "application/json", false, {} }; });
        auto prefs = std::make_shared<PreferencesStore>(_dir.filePath("empty.ini"));
        auto& registry = ServiceRegistry::instance();

        KernelApiHttpClient& http = AuthBindings::registerServices(KernelApiConfig(server.baseUrl()), prefs);
        QCOMPARE(&http, &registry.find<KernelApiHttpClient>());
        // The order follows the dependencies: the controller comes last, after the stores, the
        // client and the API.
        QCOMPARE(registry.registrationOrder(),
            std::vector<QString>({ nameOf(typeid(SecureTokenStore)), nameOf(typeid(AuthSessionStore)),
                nameOf(typeid(KernelApiHttpClient)), nameOf(typeid(AuthApi)), nameOf(typeid(AuthController)) }));
        QVERIFY(registry.isPermanent<SecureTokenStore>());
        QVERIFY(registry.isPermanent<AuthSessionStore>());
        QVERIFY(registry.isPermanent<KernelApiHttpClient>());
        QVERIFY(registry.isPermanent<AuthApi>());
        QVERIFY(registry.isPermanent<AuthController>());

        auto& controller = registry.find<AuthController>();
        QVERIFY(controller.booting()); // the restore is under way when registration returns
        // Runs the event loop until the restore is done; without it the coroutine could not go on.
        QTRY_VERIFY(!controller.booting());
        QCOMPARE(controller.state(), AuthState(SignedOut {}));
        QVERIFY(server.requests().isEmpty());
    }

    // A token saved in the keyring by an earlier run restores the session, and the
    // shared HTTP client then sends the new access token.
    void restoresSessionFromKeyring()
    {
        auto prefs = std::make_shared<PreferencesStore>(_dir.filePath("restore.ini"));
        MiniHttpServer server([](const Request& r) {
            if (r.path == "/v1/auth/refresh")
                return Reply { 200, R"({"access_token":"at-fresh","refresh_token":"rt-next","expires_in":3600})", "application/json", false, {} };
            if (r.path == "/v1/auth/me")
                return Reply { 200, R"({"id":"u1","email":"a@b.c","role":"user","tenant_id":"t1"})", "application/json", false, {} };
            return Reply { 200, "{}", "application/json", false, {} };
        });
        // The token is filed under the server's address, so the server must be up before it can be
        // saved, and the save must come before registration, which starts the restore.
        waitForTask(SecureTokenStore(prefs).writeRefreshToken(server.baseUrl(), "rt-earlier-run"));

        KernelApiHttpClient& http = AuthBindings::registerServices(KernelApiConfig(server.baseUrl()), prefs);
        auto& controller = ServiceRegistry::instance().find<AuthController>();
        QTRY_VERIFY(!controller.booting());
        QCOMPARE(controller.stateKind(), AuthStateKind::signedIn);
        QCOMPARE(controller.identityEmail(), QStringLiteral("a@b.c"));
        QCOMPARE(server.requests()[0].body, QByteArray(R"({"refresh_token":"rt-earlier-run"})"));
        // The refresh reply carried a new refresh token, which has to replace the saved one.
        QCOMPARE(waitForTask(ServiceRegistry::instance().find<SecureTokenStore>().readRefreshToken(server.baseUrl())),
            std::optional<QString>("rt-next"));

        waitForTask(http.getJson("/v1/sessions"));
        QCOMPARE(server.requests().last().headers.value("authorization"), QByteArray("Bearer at-fresh"));
        // The keyring outlasts the process, so the entry is taken out again.
        waitForTask(ServiceRegistry::instance().find<SecureTokenStore>().clear(server.baseUrl()));
    }
};

QTEST_GUILESS_MAIN(TestAuthBindings)
#include "tst_auth_bindings.moc"
