#pragma once

// What the auth controller tests share: a controller built on a scripted server,
// secrets in memory and a timer fired by hand, and a fixture that checks no secret
// reaches a log line.
#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "auth_test_support.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/prefs/preferences_store.h"
#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::chrono::milliseconds)

inline const char* const kTokenKey = SecureTokenStore::kKey;

inline Json identityJson()
{
    return Json { { "id", "u1" }, { "email", "ada@example.com" }, { "display_name", "Ada" }, { "role", "tenant_admin" },
        { "tenant_id", "t1" }, { "tenant_slug", "acme" } };
}

inline Reply jsonReply(int status, const Json& body) { return Reply { status, QByteArray::fromStdString(body.dump()), "application/json", false, {} }; }

inline Reply envelope(int status, const QString& code, const QString& message)
{
    return jsonReply(status, Json { { "error", { { "code", toStd(code) }, { "message", toStd(message) } } } });
}

inline Json bodyOf(const Request& r) { return Json::parse(r.body.toStdString()); }

// A port on loopback where nothing listens.
inline QString closedBaseUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

// Everything an AuthController is built from, with a scripted server behind the HTTP
// client, secrets in memory and a timer that tests fire by hand.
class Rig {
public:
    QTemporaryDir dir;
    QMap<QByteArray, std::function<Reply(const Request&)>> routes;
    MiniHttpServer server { [this](const Request& r) {
        auto route = routes.value(r.path);
        return route ? route(r) : envelope(404, "not_found", "no route");
    } };
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("prefs.ini"));
    KernelApiHttpClient http { KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); } };
    AuthApi api { http };
    AuthSessionStore session { prefs };
    MemorySecretBackend* secrets = new MemorySecretBackend;
    QStringList storeWarnings;
    // The scripted server stands for the built-in one, whose token keeps the plain key.
    SecureTokenStore tokens { prefs, std::unique_ptr<SecretBackend>(secrets),
        [this](const QString& line) { storeWarnings << line; }, server.baseUrl() };
    FakeTimer* timer = new FakeTimer;
    const AppLocalizations* l10n = nullptr;
    AuthController controller { api, KernelApiConfig(server.baseUrl()), http, session, tokens,
        [this] { return l10n; }, std::unique_ptr<OneShotTimer>(timer) };

    // Every secret handed out or typed in, so that the logs can be checked for them.
    QStringList secretsSeen;
    QList<AuthStateKind> kinds;
    int issued = 0;

    Rig()
    {
        QObject::connect(&controller, &AuthController::stateChanged, [this] { kinds << controller.stateKind(); });
    }

    QString accessToken()
    {
        const QString t = makeJwt(Json { { "sub", "u1" }, { "tid", "t1" }, { "role", "tenant_admin" }, { "n", ++issued } });
        secretsSeen << t;
        return t;
    }
    QString refreshToken()
    {
        const QString t = QStringLiteral("rt-secret-") + QString::number(++issued);
        secretsSeen << t;
        return t;
    }
    QString password(const QString& p)
    {
        secretsSeen << p;
        return p;
    }

    Reply loginReply(qint64 expiresIn = 3600)
    {
        return jsonReply(200, Json { { "access_token", toStd(accessToken()) }, { "refresh_token", toStd(refreshToken()) },
                             { "expires_in", expiresIn }, { "identity", identityJson() } });
    }
    Reply refreshReply(qint64 expiresIn = 3600, std::optional<QString> access = std::nullopt)
    {
        const QString a = access ? *access : accessToken();
        secretsSeen << a;
        return jsonReply(200, Json { { "access_token", toStd(a) }, { "refresh_token", toStd(refreshToken()) }, { "expires_in", expiresIn } });
    }

    QList<Request> requestsTo(const QByteArray& path) const
    {
        QList<Request> out;
        for (const Request& r : server.requests())
            if (r.path == path)
                out << r;
        return out;
    }

    void signIn(qint64 expiresIn = 3600)
    {
        routes["/v1/auth/login"] = [this, expiresIn](const Request&) { return loginReply(expiresIn); };
        QVERIFY(waitForTask(controller.login("ada@example.com", password("correct horse"), true)));
        QCOMPARE(controller.stateKind(), AuthStateKind::signedIn);
        kinds.clear();
    }

    void start()
    {
        controller.onStart();
        QTRY_VERIFY(!controller.booting());
    }

    // A start with a saved sign-in for a server that is not there; returns its address.
    QString startWithTheServerDown()
    {
        const QString down = closedBaseUrl();
        http.setBaseUrl(down);
        waitForTask(tokens.writeRefreshToken(down, "rt-stored"));
        start();
        return down;
    }

    std::optional<QString> storedToken() const
    {
        return secrets->entries.contains(kTokenKey) ? std::optional(secrets->entries.value(kTokenKey)) : std::nullopt;
    }
};


// The state of one test: init() and cleanup() of each test class call these.
class AuthControllerFixture : public QObject {
protected:
    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<Rig> _rig;

    QStringList events() const
    {
        QStringList out;
        for (const QString& line : _log->channel)
            out << line.section(QLatin1Char(' '), 1);
        return out;
    }

    void setUp()
    {
        _log = std::make_unique<LogCapture>();
        _rig = std::make_unique<Rig>();
    }

    // No token or password ever reaches a log line, whatever the test did.
    void tearDown()
    {
        for (const QString& line : _log->all())
            for (const QString& secret : std::as_const(_rig->secretsSeen))
                QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("secret in log line: ") + line.left(40)));
        _rig.reset();
        _log.reset();
    }
};
