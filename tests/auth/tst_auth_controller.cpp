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

namespace {

const char* kTokenKey = SecureTokenStore::kKey;

Json identityJson()
{
    return Json { { "id", "u1" }, { "email", "ada@example.com" }, { "display_name", "Ada" }, { "role", "tenant_admin" },
        { "tenant_id", "t1" }, { "tenant_slug", "acme" } };
}

Reply jsonReply(int status, const Json& body) { return Reply { status, QByteArray::fromStdString(body.dump()), "application/json", false, {} }; }

Reply envelope(int status, const QString& code, const QString& message)
{
    return jsonReply(status, Json { { "error", { { "code", toStd(code) }, { "message", toStd(message) } } } });
}

Json bodyOf(const Request& r) { return Json::parse(r.body.toStdString()); }

// A port on loopback where nothing listens.
QString closedBaseUrl()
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

} // namespace

class TestAuthController : public QObject {
    Q_OBJECT

    std::unique_ptr<LogCapture> _log;
    std::unique_ptr<Rig> _rig;

    QStringList events() const
    {
        QStringList out;
        for (const QString& line : _log->channel)
            out << line.section(QLatin1Char(' '), 1);
        return out;
    }

private slots:
    void init()
    {
        _log = std::make_unique<LogCapture>();
        _rig = std::make_unique<Rig>();
    }

    // No token or password ever reaches a log line, whatever the test did.
    void cleanup()
    {
        for (const QString& line : _log->all())
            for (const QString& secret : std::as_const(_rig->secretsSeen))
                QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("secret in log line: ") + line.left(40)));
        _rig.reset();
        _log.reset();
    }

    // ---- start-up --------------------------------------------------------------

    void restoreWithAutoLoginOffMakesNoRequest()
    {
        Rig& rig = *_rig;
        rig.session.writeAutoLogin(false);
        rig.secrets->entries.insert(kTokenKey, "rt-kept");
        QVERIFY(rig.controller.booting());

        rig.start();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QVERIFY(!rig.controller.autoLogin());
        QCOMPARE(rig.server.requests().size(), 0);
        QCOMPARE(rig.secrets->reads, 0);
        QCOMPARE(rig.storedToken(), std::optional<QString>("rt-kept"));
    }

    void restoreWithoutStoredTokenSignsOut()
    {
        Rig& rig = *_rig;
        rig.start();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void restoreRefreshesAndAsksWhoWeAre()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        QString fresh;
        rig.routes["/v1/auth/refresh"] = [&](const Request&) {
            fresh = rig.accessToken();
            return rig.refreshReply(3600, fresh);
        };
        rig.routes["/v1/auth/me"] = [](const Request&) { return jsonReply(200, identityJson()); };
        QSignalSpy booting(&rig.controller, &AuthController::bootingChanged);

        rig.start();
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::signedIn }));
        const auto& signedIn = std::get<SignedIn>(rig.controller.state());
        QCOMPARE(signedIn.identity, Identity::fromJson(identityJson()));
        QCOMPARE(signedIn.accessToken, fresh);
        QCOMPARE(rig.controller.currentToken(), fresh);
        QCOMPARE(booting.size(), 1); // true from construction, false once restored

        const auto refresh = rig.requestsTo("/v1/auth/refresh");
        QCOMPARE(refresh.size(), 1);
        QCOMPARE(bodyOf(refresh[0]), Json({ { "refresh_token", "rt-stored" } }));
        const auto me = rig.requestsTo("/v1/auth/me");
        QCOMPARE(me.size(), 1);
        QCOMPARE(me[0].headers.value("authorization"), "Bearer " + fresh.toUtf8());
        QVERIFY(rig.storedToken() != std::optional<QString>("rt-stored"));
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(3540s));
        QCOMPARE(events(), QStringList({ "auth.refresh_ok" }));
    }

    void restoreFallsBackToTokenClaims()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(); };
        rig.routes["/v1/auth/me"] = [](const Request&) { return envelope(503, "unavailable", "down"); };

        rig.start();
        const Identity identity = std::get<SignedIn>(rig.controller.state()).identity;
        QCOMPARE(identity.id, QStringLiteral("u1"));
        QCOMPARE(identity.tenantId, QStringLiteral("t1"));
        QCOMPARE(identity.role, QStringLiteral("tenant_admin"));
        QCOMPARE(identity.email, QString());
        QCOMPARE(identity.displayName, std::optional<QString>(QString()));
        QCOMPARE(identity.tenantSlug, std::nullopt);
    }

    void restoreRejectedSignsOutAndForgetsToken()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-revoked");
        rig.routes["/v1/auth/refresh"] = [](const Request&) { return envelope(401, "auth.refresh_invalid", "Session expired"); };

        rig.start();
        // The restore replaces the refresh's reason with none.
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::signedOut, AuthStateKind::signedOut }));
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(events(), QStringList({ "auth.refresh_rejected code=auth.refresh_invalid" }));
        QCOMPARE(_log->stderrLines, QStringList({ "[WARN] auth.refresh_rejected code=auth.refresh_invalid" }));
    }

    void bootRefreshWithUnreadableTokenSignsOut()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(3600, QStringLiteral("opaque-access-secret")); };
        rig.routes["/v1/auth/me"] = [](const Request&) { return envelope(500, "boom", "boom"); };

        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { "boot_identity_fetch_failed" }));
        QCOMPARE(rig.controller.state(), AuthState(SignedOut { QStringLiteral("jwt_parse_failed") }));
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(rig.controller.currentToken(), std::nullopt);
    }

    // A signed-out controller that finds a token (the retry after a race at start-up)
    // signs in with the fetched identity.
    void refreshFromSignedOutSignsIn()
    {
        Rig& rig = *_rig;
        rig.session.writeAutoLogin(false);
        rig.start();
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(); };
        rig.routes["/v1/auth/me"] = [](const Request&) { return jsonReply(200, identityJson()); };

        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QVERIFY(std::holds_alternative<RefreshOk>(outcome));
        QCOMPARE(std::get<SignedIn>(rig.controller.state()).identity.email, QStringLiteral("ada@example.com"));
    }

    // ---- timing ----------------------------------------------------------------

    void refreshIsScheduledAheadOfExpiry_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<std::chrono::milliseconds>("delay");
        QTest::newRow("one hour") << qint64(3600) << std::chrono::milliseconds(3540s);
        // A token that lives about the lead time or less waits half its lifetime, not
        // zero: refreshing "at once" after every success is a loop.
        QTest::newRow("61 s") << qint64(61) << std::chrono::milliseconds(30500ms);
        QTest::newRow("exactly the lead time") << qint64(60) << std::chrono::milliseconds(30s);
        QTest::newRow("30 s") << qint64(30) << std::chrono::milliseconds(15s);
        QTest::newRow("5 s: the retry delay at least") << qint64(5) << std::chrono::milliseconds(5s);
        QTest::newRow("0 s") << qint64(0) << std::chrono::milliseconds(5s);
        // Timers count in int milliseconds: longer lifetimes are clamped.
        QTest::newRow("49.7 days") << qint64(4'295'028) << AuthController::kMaxRefreshDelay;
        QTest::newRow("largest integer") << std::numeric_limits<qint64>::max() << AuthController::kMaxRefreshDelay;
    }
    void refreshIsScheduledAheadOfExpiry()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(std::chrono::milliseconds, delay);
        Rig& rig = *_rig;
        rig.signIn(expiresIn);
        QVERIFY(rig.timer->isActive());
        QCOMPARE(rig.timer->lastDelay(), delay);

        // When the timer fires, the token is refreshed and the next shot follows the
        // new expiry: with the same lifetime, the same wait again.
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(expiresIn); };
        for (int round = 1; round <= 2; ++round) {
            const QString before = *rig.controller.currentToken();
            rig.timer->fire();
            QTRY_COMPARE(rig.requestsTo("/v1/auth/refresh").size(), round);
            QTRY_VERIFY(*rig.controller.currentToken() != before);
            QCOMPARE(rig.timer->starts.size(), size_t(round + 1));
            QCOMPARE(rig.timer->lastDelay(), delay);
        }
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::refreshing, AuthStateKind::signedIn,
                                AuthStateKind::refreshing, AuthStateKind::signedIn }));
    }

    // The product's timer: one shot, replaced by a new start, silenced by cancel.
    void qtTimerFiresOnceAndCanBeCancelled()
    {
        QtOneShotTimer timer;
        int first = 0;
        int second = 0;
        timer.start(5ms, [&] { ++first; });
        timer.start(10ms, [&] { ++second; });
        QTRY_COMPARE(second, 1);
        QTest::qWait(30);
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        QVERIFY(!timer.isActive());

        timer.start(5ms, [&] { ++first; });
        QVERIFY(timer.isActive());
        timer.cancel();
        QTest::qWait(30);
        QCOMPARE(first, 0);

        // Beyond what an int of milliseconds holds: waits, never fires at once.
        timer.start(std::chrono::hours(24 * 60), [&] { ++first; });
        QTest::qWait(30);
        QVERIFY(timer.isActive());
        QCOMPARE(first, 0);
        timer.cancel();
    }

    // ---- refresh outcomes ------------------------------------------------------

    void transientFailureKeepsSessionAndRetriesInFiveSeconds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("rotation race") << 401 << QByteArray(R"({"error":{"code":"refresh_rotation_race","message":"raced"}})") << "refresh_rotation_race";
        QTest::newRow("auth code, other status") << 429 << QByteArray(R"({"error":{"code":"auth.slow_down","message":"later"}})") << "auth.slow_down";
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":{"code":"internal","message":"oops"}})") << "internal";
        QTest::newRow("malformed success") << 200 << QByteArray(R"({"access_token":"x"})") << "kernel_api.unknown";
    }
    void transientFailureKeepsSessionAndRetriesInFiveSeconds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        Rig& rig = *_rig;
        rig.signIn();
        const AuthState before = rig.controller.state();
        const auto stored = rig.storedToken();
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return Reply { status, body, "application/json", false, {} }; };

        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(outcome, RefreshOutcome(RefreshTransientError {}));
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::refreshing, AuthStateKind::signedIn }));
        QCOMPARE(rig.controller.state(), before);
        QCOMPARE(rig.storedToken(), stored);
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(5s));
        QCOMPARE(events().last(), QStringLiteral("auth.refresh_error code=") + code);
    }

    // Start-up without the server: the saved sign-in stays, the failure is shown, and
    // the restore is tried again (at once on request) until the server answers.
    void unreachableServerAtStartUpKeepsTheSavedSignIn()
    {
        Rig& rig = *_rig;
        const QString down = rig.startWithTheServerDown();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.controller.restoreError(), QStringLiteral("Can't reach the server. Check your connection."));
        QCOMPARE(rig.controller.signedOutNotice(), QString());
        QVERIFY(rig.timer->isActive());
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(5s));
        QCOMPARE(waitForTask(rig.tokens.readRefreshToken(down)), std::optional<QString>("rt-stored"));

        rig.controller.retryRestore();
        QTRY_COMPARE(events().size(), 2);
        QCOMPARE(events(), QStringList(2, "auth.refresh_error code=kernel_api.unknown"));
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(10s));

        // Switching auto-login off ends the wait.
        rig.controller.setAutoLogin(false);
        QVERIFY(!rig.timer->isActive());
        QCOMPARE(rig.controller.restoreError(), QString());
        QCOMPARE(waitForTask(rig.tokens.readRefreshToken(down)), std::optional<QString>("rt-stored"));
    }

    // "Retry now" while a retry is under way: that retry may fail on what the server
    // said before, so the next one starts as soon as it has landed, not after the wait.
    void retryDuringARetryAsksAgainOnceItLands()
    {
        Rig& rig = *_rig;
        rig.startWithTheServerDown();
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(5s));
        rig.controller.retryRestore();
        rig.controller.retryRestore();
        QTRY_COMPARE(events().size(), 2);
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(0));
        // Once asked for is once: the retry after that waits again.
        rig.timer->fire();
        QTRY_COMPARE(events().size(), 3);
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(20s));
    }

    void restoreRetriesWithGrowingDelayUntilTheServerAnswers()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        int failuresLeft = 6;
        rig.routes["/v1/auth/refresh"] = [&](const Request&) {
            return failuresLeft-- > 0 ? envelope(503, "unavailable", "down") : rig.refreshReply();
        };
        rig.routes["/v1/auth/me"] = [](const Request&) { return jsonReply(200, identityJson()); };
        rig.start();
        QCOMPARE(rig.controller.restoreError(), QStringLiteral("Something went wrong on the server. Try again."));
        for (int i = 0; i < 5; ++i) {
            rig.timer->fire();
            QTRY_COMPARE(rig.requestsTo("/v1/auth/refresh").size(), i + 2);
            QTRY_COMPARE(rig.timer->starts.size(), size_t(i + 2));
        }
        using ms = std::chrono::milliseconds;
        QCOMPARE(rig.timer->starts, std::vector<ms>({ ms(5s), ms(10s), ms(20s), ms(40s), ms(60s), ms(60s) }));
        QCOMPARE(rig.controller.stateKind(), AuthStateKind::signedOut);

        rig.timer->fire();
        QTRY_COMPARE(rig.controller.stateKind(), AuthStateKind::signedIn);
        QCOMPARE(rig.controller.identityEmail(), QStringLiteral("ada@example.com"));
        QCOMPARE(rig.controller.restoreError(), QString());
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(3540s));
    }

    void rejectedRefreshSignsOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    void rejectedRefreshSignsOut()
    {
        QFETCH(int, status);
        Rig& rig = *_rig;
        rig.signIn();
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return envelope(status, "refresh_revoked", "Please sign in again"); };

        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { QStringLiteral("http_") + QString::number(status) }));
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::refreshing, AuthStateKind::signedOut }));
        QCOMPARE(rig.controller.signedOutReason(), QStringLiteral("Please sign in again"));
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(events().last(), QStringLiteral("auth.refresh_rejected code=refresh_revoked"));

        // The HTTP client no longer sends the old token.
        rig.routes["/v1/sessions"] = [](const Request&) { return jsonReply(200, Json::object()); };
        waitForTask(rig.http.getJson("/v1/sessions"));
        QVERIFY(!rig.requestsTo("/v1/sessions").first().headers.contains("authorization"));
    }

    // The sign-in page says why the server ended the sign-in, in the user's language.
    void rejectedRefreshTellsWhy_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("notice");
        QTest::newRow("revoked") << false << "auth.session_revoked"
                                 << "You were signed out on the server, for example after a password change or an account deletion. Please sign in again.";
        QTest::newRow("revoked zh") << true << "auth.session_revoked" << "您已在服务器端被退出登录（例如密码已更改或账户已注销），请重新登录。";
        QTest::newRow("expired") << false << "auth.refresh_token_expired" << "Your sign-in has expired. Please sign in again.";
        QTest::newRow("expired zh") << true << "auth.refresh_token_expired" << "登录已过期，请重新登录。";
        QTest::newRow("other") << false << "auth.invalid_refresh_token" << "You have been signed out. Please sign in again.";
        QTest::newRow("other zh") << true << "auth.invalid_refresh_token" << "您已退出登录，请重新登录。";
    }
    void rejectedRefreshTellsWhy()
    {
        QFETCH(bool, zh);
        QFETCH(QString, code);
        QFETCH(QString, notice);
        Rig& rig = *_rig;
        rig.l10n = zh ? &AppLocalizations::chinese() : &AppLocalizations::english();
        rig.signIn();
        QCOMPARE(rig.controller.signedOutNotice(), QString());
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return envelope(401, code, "The server's own words"); };
        QSignalSpy changed(&rig.controller, &AuthController::signedOutNoticeChanged);
        waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(rig.controller.signedOutReason(), QStringLiteral("The server's own words"));
        QCOMPARE(rig.controller.signedOutNotice(), notice);
        QCOMPARE(changed.size(), 1);

        // Signing in again clears it.
        rig.signIn();
        QCOMPARE(rig.controller.signedOutNotice(), QString());
    }

    void refreshWithoutStoredTokenChangesNothing()
    {
        Rig& rig = *_rig;
        rig.signIn();
        rig.secrets->entries.clear();
        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { "no_refresh_token" }));
        QCOMPARE(rig.controller.stateKind(), AuthStateKind::signedIn);
        QVERIFY(rig.kinds.isEmpty());
        QVERIFY(rig.requestsTo("/v1/auth/refresh").isEmpty());
    }

    // Two requests meet a 401 together: one refresh, and both retry with its token.
    void concurrentUnauthorizedRequestsShareOneRefresh()
    {
        Rig& rig = *_rig;
        rig.start();
        rig.signIn();
        QString fresh;
        rig.routes["/v1/auth/refresh"] = [&](const Request&) {
            fresh = rig.accessToken();
            return rig.refreshReply(3600, fresh);
        };
        rig.routes["/v1/sessions"] = [&](const Request& r) {
            if (!fresh.isEmpty() && r.headers.value("authorization") == "Bearer " + fresh.toUtf8())
                return jsonReply(200, Json { { "items", Json::array() } });
            return envelope(401, "token_expired", "expired");
        };
        // Hold the refresh at its first step so that the second 401 surely arrives while it runs.
        rig.secrets->holdReads = true;
        const int readsBefore = rig.secrets->reads;
        auto first = rig.http.getJson("/v1/sessions");
        auto second = rig.http.getJson("/v1/sessions");
        QTRY_COMPARE(rig.server.requests().size(), 3); // the login and the two GETs
        QTest::qWait(100); // let both 401 replies reach the client
        QCOMPARE(rig.secrets->reads, readsBefore + 1);
        rig.secrets->release();

        QVERIFY(waitForTask(std::move(first)).contains("items"));
        QVERIFY(waitForTask(std::move(second)).contains("items"));
        QCOMPARE(rig.requestsTo("/v1/auth/refresh").size(), 1);
        QCOMPARE(rig.requestsTo("/v1/sessions").size(), 4);
        QCOMPARE(rig.controller.currentToken(), fresh);
    }

    void concurrentCallersGetTheSameOutcome()
    {
        Rig& rig = *_rig;
        rig.signIn();
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(); };
        auto a = rig.controller.refreshAccessToken();
        auto b = rig.controller.refreshAccessToken();
        const RefreshOutcome ra = waitForTask(std::move(a));
        const RefreshOutcome rb = waitForTask(std::move(b));
        QVERIFY(std::holds_alternative<RefreshOk>(ra));
        QCOMPARE(ra, rb);
        QCOMPARE(rig.requestsTo("/v1/auth/refresh").size(), 1);

        // A refresh after the first completed is a new one.
        QVERIFY(std::holds_alternative<RefreshOk>(waitForTask(rig.controller.refreshAccessToken())));
        QCOMPARE(rig.requestsTo("/v1/auth/refresh").size(), 2);
    }

    // Signing out while a refresh is under way: the refresh must not bring the session back.
    void signOutDuringRefreshWins()
    {
        Rig& rig = *_rig;
        rig.signIn();
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(); };
        rig.routes["/v1/auth/logout"] = [](const Request&) { return jsonReply(200, Json::object()); };
        const int writesBefore = rig.secrets->writes;
        rig.secrets->holdWrites = true;
        auto refresh = rig.controller.refreshAccessToken();
        QTRY_COMPARE(rig.secrets->writes, writesBefore + 1); // the new token is being stored
        waitForTask(rig.controller.logout());
        rig.secrets->release();

        QCOMPARE(waitForTask(std::move(refresh)), RefreshOutcome(RefreshAuthRejected { "no_refresh_token" }));
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.controller.currentToken(), std::nullopt);
        QCOMPARE(rig.storedToken(), std::nullopt);
        QVERIFY(!rig.timer->isActive());
    }

    // ---- sign-in ---------------------------------------------------------------

    void loginSignsInAndRemembersEmail_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remember") << true;
        QTest::newRow("forget") << false;
    }
    void loginSignsInAndRemembersEmail()
    {
        QFETCH(bool, remember);
        Rig& rig = *_rig;
        rig.session.writeRememberedEmail(QStringLiteral("old@example.com"));
        rig.start();
        QCOMPARE(rig.controller.rememberedEmailText(), QStringLiteral("old@example.com"));
        rig.routes["/v1/auth/login"] = [&](const Request&) { return rig.loginReply(); };
        QSignalSpy busy(&rig.controller, &AuthController::busyChanged);

        auto task = rig.controller.login("ada@example.com", rig.password("pw-1"), remember);
        QVERIFY(rig.controller.busy());
        QVERIFY(waitForTask(std::move(task)));
        QVERIFY(!rig.controller.busy());
        QCOMPARE(busy.size(), 2);

        const auto login = rig.requestsTo("/v1/auth/login");
        QCOMPARE(login.size(), 1);
        QCOMPARE(login[0].body, QByteArray(R"({"email":"ada@example.com","password":"pw-1"})"));
        QCOMPARE(rig.controller.stateKind(), AuthStateKind::signedIn);
        QCOMPARE(rig.controller.identityEmail(), QStringLiteral("ada@example.com"));
        QCOMPARE(rig.controller.identityRole(), QStringLiteral("tenant_admin"));
        QCOMPARE(rig.controller.identityTenantSlug(), QStringLiteral("acme"));
        QVERIFY(rig.storedToken().has_value());
        const std::optional<QString> expected = remember ? std::optional<QString>("ada@example.com") : std::nullopt;
        QCOMPARE(rig.session.readRememberedEmail(), expected);
        QCOMPARE(rig.controller.rememberedEmail(), expected);
        QCOMPARE(events(), QStringList({ "auth.login_success identity_id=u1 tenant_id=t1" }));
    }

    void loginFailuresShowTextAndStoreNothing_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("event");
        const QByteArray wrong = R"({"error":{"code":"auth.invalid_credentials","message":"Wrong email or password"}})";
        QTest::newRow("refused") << false << 401 << wrong << "Wrong email or password" << "auth.login_failed code=auth.invalid_credentials";
        QTest::newRow("server error") << false << 500 << QByteArray() << "Something went wrong on the server. Try again." << "auth.login_error code=kernel_api.unknown";
        QTest::newRow("server error zh") << true << 500 << QByteArray() << "服务器出现问题，请稍后重试。" << "auth.login_error code=kernel_api.unknown";
        QTest::newRow("unknown client error zh") << true << 400 << QByteArray() << "出现问题，请稍后重试。" << "auth.login_error code=kernel_api.unknown";
        QTest::newRow("refused zh") << true << 401 << wrong << "邮箱或密码错误" << "auth.login_failed code=auth.invalid_credentials";
    }
    void loginFailuresShowTextAndStoreNothing()
    {
        QFETCH(bool, zh);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, event);
        Rig& rig = *_rig;
        rig.l10n = zh ? &AppLocalizations::chinese() : nullptr;
        rig.session.writeRememberedEmail(QStringLiteral("old@example.com"));
        rig.start();
        rig.routes["/v1/auth/login"] = [&](const Request&) { return Reply { status, body, "application/json", false, {} }; };

        QVERIFY(!waitForTask(rig.controller.login("ada@example.com", rig.password("pw-2"), true)));
        QCOMPARE(rig.controller.error(), std::optional<QString>(text));
        QCOMPARE(rig.controller.pendingDeletion(), std::nullopt);
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(rig.session.readRememberedEmail(), std::optional<QString>("old@example.com"));
        QCOMPARE(events(), QStringList({ event }));
        QCOMPARE(_log->stderrLines, QStringList({ "[WARN] " + event }));
    }

    void loginUnreachableServer()
    {
        Rig& rig = *_rig;
        rig.http.setBaseUrl(closedBaseUrl());
        QVERIFY(!waitForTask(rig.controller.login("ada@example.com", rig.password("pw-3"), false)));
        QCOMPARE(rig.controller.errorText(), QStringLiteral("Can't reach the server. Check your connection."));
        QCOMPARE(events(), QStringList({ "auth.login_error code=kernel_api.unknown" }));
    }

    void pendingDeletionThenRestoringLogin()
    {
        Rig& rig = *_rig;
        rig.start();
        rig.routes["/v1/auth/login"] = [&](const Request& r) {
            if (bodyOf(r).value("restore", false))
                return rig.loginReply();
            return envelope(423, "account_pending_deletion", "Account scheduled for deletion");
        };
        QSignalSpy error(&rig.controller, &AuthController::errorChanged);

        QVERIFY(!waitForTask(rig.controller.login("ada@example.com", rig.password("pw-4"), true)));
        QCOMPARE(rig.controller.pendingDeletion(), std::optional<QString>(QString()));
        QVERIFY(rig.controller.isPendingDeletion());
        QCOMPARE(rig.controller.error(), std::nullopt);
        QCOMPARE(error.size(), 0);
        QCOMPARE(events(), QStringList({ "auth.login_pending_deletion" }));

        QVERIFY(waitForTask(rig.controller.login("ada@example.com", "pw-4", true, true)));
        QCOMPARE(rig.controller.pendingDeletion(), std::nullopt);
        QCOMPARE(rig.requestsTo("/v1/auth/login").last().body,
            QByteArray(R"({"email":"ada@example.com","password":"pw-4","restore":true})"));
        QCOMPARE(rig.controller.stateKind(), AuthStateKind::signedIn);
    }

    // ---- sign-up ---------------------------------------------------------------

    void signupSignsInAndRemembersEmail()
    {
        Rig& rig = *_rig;
        rig.start();
        rig.routes["/v1/auth/signup"] = [&](const Request&) { return rig.loginReply(30); };
        QVERIFY(waitForTask(rig.controller.signup(QStringLiteral("Ada"), "ada@example.com", rig.password("pw-5"))));
        QCOMPARE(rig.requestsTo("/v1/auth/signup").first().body,
            QByteArray(R"({"email":"ada@example.com","password":"pw-5","display_name":"Ada"})"));
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::signedOut, AuthStateKind::signedIn }));
        QCOMPARE(rig.session.readRememberedEmail(), std::optional<QString>("ada@example.com"));
        QCOMPARE(rig.controller.rememberedEmailText(), QStringLiteral("ada@example.com"));
        // A 30-second token: half its lifetime, not at once.
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(15s));
        QCOMPARE(events(), QStringList({ "auth.signup_success identity_id=u1 tenant_id=t1" }));
    }

    void signupErrorsInBothLanguages_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("event");
        QTest::newRow("taken") << false << 409 << "email_already_registered" << "This email is already registered" << "auth.signup_error";
        QTest::newRow("taken zh") << true << 409 << "email_already_registered" << "该邮箱已注册" << "auth.signup_error";
        QTest::newRow("taken as auth failure") << false << 403 << "email_already_registered" << "This email is already registered" << "auth.signup_failed";
        QTest::newRow("rate limited") << false << 429 << "rate_limited" << "Too many attempts. Please try again later." << "auth.signup_error";
        QTest::newRow("throttled zh") << true << 429 << "auth_throttled" << "请稍后再试" << "auth.signup_error";
        QTest::newRow("other auth code keeps server text") << false << 422 << "auth.weak_password" << "server says: too weak" << "auth.signup_failed";
        QTest::newRow("server error zh") << true << 500 << "internal" << "服务器出现问题，请稍后重试。" << "auth.signup_error";
        // The kernel's own codes get the client's sentences, never its English words on a Chinese screen.
        QTest::newRow("not an email") << false << 422 << "invalid_email" << "Enter a valid email address" << "auth.signup_error";
        QTest::newRow("not an email zh") << true << 422 << "invalid_email" << "请输入有效的邮箱地址" << "auth.signup_error";
        QTest::newRow("weak password") << false << 422 << "weak_password" << "Passwords need 8 to 1024 characters" << "auth.signup_error";
        QTest::newRow("weak password zh") << true << 422 << "weak_password" << "密码长度须为 8 到 1024 个字符" << "auth.signup_error";
    }
    void signupErrorsInBothLanguages()
    {
        QFETCH(bool, zh);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, event);
        Rig& rig = *_rig;
        rig.l10n = zh ? &AppLocalizations::chinese() : &AppLocalizations::english();
        rig.routes["/v1/auth/signup"] = [&](const Request&) { return envelope(status, code, "server says: too weak"); };

        QVERIFY(!waitForTask(rig.controller.signup(std::nullopt, "ada@example.com", rig.password("pw-6"))));
        QCOMPARE(rig.controller.errorText(), text);
        QCOMPARE(rig.requestsTo("/v1/auth/signup").first().body, QByteArray(R"({"email":"ada@example.com","password":"pw-6"})"));
        QCOMPARE(events(), QStringList({ event + " code=" + code }));
        QCOMPARE(rig.session.readRememberedEmail(), std::nullopt);
    }

    // ---- sign-out --------------------------------------------------------------

    void logoutSignsOutAtOnceAndKeepsPreferences()
    {
        Rig& rig = *_rig;
        rig.start();
        rig.signIn();
        rig.controller.setAutoLogin(false);
        rig.routes["/v1/auth/logout"] = [](const Request&) { return jsonReply(200, Json::object()); };
        const std::optional<QString> refreshToken = rig.storedToken();
        QVERIFY(refreshToken);

        auto task = rig.controller.logout();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.controller.currentToken(), std::nullopt);
        QVERIFY(!rig.timer->isActive());
        waitForTask(std::move(task));

        const auto logout = rig.requestsTo("/v1/auth/logout");
        QCOMPARE(logout.size(), 1);
        QVERIFY(!logout[0].headers.contains("authorization"));
        // The kernel learns which sign-in ends from the refresh token in the body.
        QCOMPARE(json::string(bodyOf(logout[0]), "refresh_token"), refreshToken);
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(rig.session.readRememberedEmail(), std::optional<QString>("ada@example.com"));
        QCOMPARE(rig.session.readAutoLogin(), false);
        QCOMPARE(rig.controller.rememberedEmailText(), QStringLiteral("ada@example.com"));
        QVERIFY(events().filter("logout").isEmpty());
    }

    void logoutWithUnreachableServer()
    {
        Rig& rig = *_rig;
        rig.signIn();
        rig.http.setBaseUrl(closedBaseUrl());
        auto task = rig.controller.logout();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        waitForTask(std::move(task));
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(_log->channel.last(), QStringLiteral("800 auth.logout_remote_failed code=kernel_api.unknown"));
    }

    void autoLoginIsStoredAtOnce()
    {
        Rig& rig = *_rig;
        rig.start();
        QVERIFY(rig.controller.autoLogin());
        QSignalSpy changed(&rig.controller, &AuthController::autoLoginChanged);
        QVERIFY(rig.controller.setProperty("autoLogin", false));
        QCOMPARE(rig.session.readAutoLogin(), false);
        QCOMPARE(changed.size(), 1);
    }

    // ---- views -----------------------------------------------------------------

    void viewEntryPointsReportThroughSignals()
    {
        Rig& rig = *_rig;
        rig.start();
        rig.routes["/v1/auth/login"] = [&](const Request&) { return rig.loginReply(); };
        QSignalSpy finished(&rig.controller, &AuthController::loginFinished);
        QVERIFY(QMetaObject::invokeMethod(&rig.controller, "requestLogin", Q_ARG(QString, "ada@example.com"),
            Q_ARG(QString, rig.password("pw-7")), Q_ARG(bool, true), Q_ARG(bool, false)));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(rig.controller.property("state").toInt(), int(AuthStateKind::signedIn));
        QCOMPARE(rig.controller.property("displayName").toString(), QStringLiteral("Ada"));
        QCOMPARE(rig.controller.property("signedIn").toBool(), true);

        QSignalSpy loggedOut(&rig.controller, &AuthController::logoutFinished);
        rig.routes["/v1/auth/logout"] = [](const Request&) { return jsonReply(200, Json::object()); };
        rig.controller.requestLogout();
        QTRY_COMPARE(loggedOut.size(), 1);
        QCOMPARE(rig.controller.property("signedIn").toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
