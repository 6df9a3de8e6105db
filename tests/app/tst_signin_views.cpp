/*
 * Hosts the QML sign-in tests: a real AuthController and ConsentController run against a local
 * HTTP server whose answers the QML cases choose. Setup builds one AuthRig when the application
 * exists, registers its controllers as QML singletons and hands the rig itself to the engine as
 * "rig". A case sets a mode, acts on the view, and reads back the requests the server noted or
 * what the preferences hold. The rig outlives single cases, so restart() has to put its modes,
 * lists and refresh counter back before a case relies on them.
 */
#include "auth/application/auth_controller.h"
#include "auth/auth_test_support.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"
#include "privacy/data/consent_store.h"
#include "root_surface.h"
#include "shell/application/shell_bindings.h"
#include "support/mini_http_server.h"
#include "updates/application/updates_bindings.h"

#include "support/wait_for.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;

namespace {

Reply jsonReply(int status, const Json& body)
{
    return Reply { status, QByteArray::fromStdString(body.dump()), "application/json", false, {} };
}

Reply envelope(int status, const char* code, const char* message)
{
    return jsonReply(status, Json { { "error", { { "code", code }, { "message", message } } } });
}

} // namespace

// A scripted kernel behind a real auth controller, steered from the QML cases.
class AuthRig : public QObject {
    Q_OBJECT
public:
    // Must stay ahead of prefs, which opens a file inside it; members are built in the order they
    // are declared.
    QTemporaryDir dir;
    // "ok", "refused", "pendingDeletion" or "pendingDeletionThenDown" (the restore meets a
    // failing server) for /v1/auth/login; "ok" or "refused" for sign-up; "ok", "down" or
    // "revoked" for /v1/auth/refresh.
    QString loginMode = QStringLiteral("ok");
    QString refreshMode = QStringLiteral("ok");
    int refreshes = 0;
    QString signupMode = QStringLiteral("ok");
    QList<Json> logins;
    QList<Json> signups;
    // Goes into both tokens of a reply, so a later sign-in or refresh hands out values that differ
    // from the earlier ones.
    int issued = 0;
    // The handler goes through this to _reply, which reads the mode fields at the moment a request
    // arrives, so a change of mode takes effect from the next request.
    MiniHttpServer server { [this](const Request& r) { return _reply(r); } };
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("prefs.ini"));
    KernelApiHttpClient http { KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); } };
    AuthApi api { http };
    AuthSessionStore session { prefs };
    SecureTokenStore tokens { prefs, std::unique_ptr<SecretBackend>(new MemorySecretBackend), [](const QString&) { } };
    std::unique_ptr<AuthController> controller;
    std::unique_ptr<ConsentController> consent;

    AuthRig()
    {
        controller = std::make_unique<AuthController>(api, KernelApiConfig(server.baseUrl()), http, session, tokens);
        consent = std::make_unique<ConsentController>(ConsentStore::open(prefs), PolicyConfig::fromBuild());
    }

    // Starts a fresh controller over the preferences as they are now (signed out).
    Q_INVOKABLE void restart(const QString& rememberedEmail)
    {
        // Written before onStart() so that the controller starts with this address; an empty
        // string from QML means no remembered address.
        session.writeRememberedEmail(rememberedEmail.isEmpty() ? std::nullopt : std::optional(rememberedEmail));
        controller->onStart();
        logins.clear();
        signups.clear();
        loginMode = signupMode = refreshMode = QStringLiteral("ok");
        refreshes = 0;
    }
    // A start with a saved sign-in while the server fails.
    Q_INVOKABLE void restartWithSavedSignInWhileDown()
    {
        session.writeAutoLogin(true);
        logins.clear();
        signups.clear();
        loginMode = signupMode = QStringLiteral("ok");
        refreshes = 0;
        // The restore needs a token to find, so the write is finished before onStart(). The token
        // is filed under the server's address.
        waitForTask(tokens.writeRefreshToken(server.baseUrl(), QStringLiteral("rt-saved")));
        refreshMode = QStringLiteral("down");
        controller->onStart();
    }
    // The server ends the current sign-in; the next refresh finds out.
    Q_INVOKABLE void endSignInAtServer()
    {
        refreshMode = QStringLiteral("revoked");
        // The outcome is not waited for here; the QML case has to wait for the controller's state
        // to change.
        controller->refreshAccessToken();
    }
    Q_INVOKABLE void setRefreshMode(const QString& mode) { refreshMode = mode; }
    Q_INVOKABLE int refreshCount() const { return refreshes; }
    // What an assistive tool reads as the item's name once it attaches.
    Q_INVOKABLE QString accessibleName(QObject* item) const
    {
        QAccessible::setActive(true);
        QCoreApplication::processEvents();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        // The marker keeps an item without an interface apart from one whose name is empty.
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }
    Q_INVOKABLE void requestLogout() { controller->requestLogout(); }
    Q_INVOKABLE void setLoginMode(const QString& mode) { loginMode = mode; }
    Q_INVOKABLE void setSignupMode(const QString& mode) { signupMode = mode; }
    Q_INVOKABLE int loginCount() const { return logins.size(); }
    Q_INVOKABLE int signupCount() const { return signups.size(); }
    // Before the first login this is an empty map, since last() needs a list that is not empty.
    Q_INVOKABLE QVariantMap lastLogin() const { return _map(logins.isEmpty() ? Json::object() : logins.last()); }
    Q_INVOKABLE QVariantMap lastSignup() const { return _map(signups.isEmpty() ? Json::object() : signups.last()); }
    Q_INVOKABLE QString storedRememberedEmail() const { return session.readRememberedEmail().value_or(QString()); }
    Q_INVOKABLE bool storedAutoLogin() const { return session.readAutoLogin(); }
    Q_INVOKABLE void resetConsent() { consent->withdraw(); }

private:
    static QVariantMap _map(const Json& json)
    {
        // Json and Qt's variants have no direct conversion here, so the value passes through its
        // text form; a document that is not an object gives an empty map.
        return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object().toVariantMap();
    }

    Reply _signedIn()
    {
        // Raised first, so the first reply carries n 1 and rt-1, the next n 2 and rt-2.
        ++issued;
        const QString access = makeJwt(Json { { "sub", "u1" }, { "tid", "t1" }, { "role", "user" }, { "n", issued } });
        return jsonReply(200,
            Json { { "access_token", access.toStdString() }, { "refresh_token", "rt-" + std::to_string(issued) },
                { "expires_in", 3600 },
                { "identity",
                    { { "id", "u1" }, { "email", "ada@example.com" }, { "display_name", "Ada" }, { "role", "user" },
                        { "tenant_id", "t1" }, { "tenant_slug", "acme" } } } });
    }

    Reply _reply(const Request& r)
    {
        // An empty string is not valid JSON, so a request without a body is treated as an empty
        // object.
        const Json body = r.body.isEmpty() ? Json::object() : Json::parse(r.body.toStdString(), nullptr, false);
        if (r.path == "/v1/auth/login") {
            logins << body;
            // Both pending modes get 423 until the body says restore. After that pendingDeletion
            // falls through to a normal sign-in, while pendingDeletionThenDown meets the 503
            // below.
            const bool pending = loginMode.startsWith(QLatin1String("pendingDeletion"));
            if (pending && !body.value("restore", false))
                return envelope(423, "account_pending_deletion", "Account scheduled for deletion");
            if (loginMode == QLatin1String("pendingDeletionThenDown"))
                return envelope(503, "unavailable", "down");
            if (loginMode == QLatin1String("refused"))
                return envelope(401, "auth.invalid_credentials", "Wrong account or password");
            return _signedIn();
        }
        if (r.path == "/v1/auth/signup") {
            signups << body;
            if (signupMode == QLatin1String("refused"))
                return envelope(409, "auth.email_taken", "That account already exists");
            return _signedIn();
        }
        if (r.path == "/v1/auth/refresh") {
            // Counted before the mode is looked at, so refused and failed tries count too.
            ++refreshes;
            if (refreshMode == QLatin1String("down"))
                return envelope(503, "unavailable", "down");
            if (refreshMode == QLatin1String("revoked"))
                return envelope(401, "auth.session_revoked", "This sign-in has ended; please sign in again");
            Reply reply = _signedIn();
            return reply;
        }
        if (r.path == "/v1/auth/me")
            return jsonReply(200,
                Json { { "id", "u1" }, { "email", "ada@example.com" }, { "role", "user" }, { "tenant_id", "t1" } });
        if (r.path == "/v1/auth/logout")
            return jsonReply(200, Json::object());
        return envelope(404, "not_found", "no route");
    }
};

class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<AuthRig> _rig;

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _rig = std::make_unique<AuthRig>();
        UpdatesBindings::registerServices();
        ShellBindings::registerServices(_rig->prefs);
        const char* uri = "Orvane.Services";
        // QML uses the very object the rig owns, so the rig has to live as long as an engine can
        // reach it.
        qmlRegisterSingletonInstance(uri, 1, 0, "AuthController", _rig->controller.get());
        qmlRegisterSingletonInstance(uri, 1, 0, "ConsentController", _rig->consent.get());
        qmlRegisterUncreatableMetaObject(AuthStateKindClass::staticMetaObject, uri, 1, 0, "AuthState", QStringLiteral("enum"));
        qmlRegisterUncreatableMetaObject(RootSurfaceClass::staticMetaObject, uri, 1, 0, "RootSurface", QStringLiteral("enum"));
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("rig"), _rig.get());
    }
    void cleanupTestCase()
    {
        // The services go first, because the shell services were given the rig's preferences.
        ServiceRegistry::instance().disposeAll();
        _rig.reset();
    }
};

// Quick Test calls the slots of Setup by name: applicationAvailable before QML is loaded,
// qmlEngineAvailable for a new engine, cleanupTestCase at the end. Renaming one silently drops it.
QUICK_TEST_MAIN_WITH_SETUP(tst_signin_views, Setup)

#include "tst_signin_views.moc"
