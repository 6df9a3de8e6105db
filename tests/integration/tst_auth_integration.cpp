#include "auth_stack.h"
#include "support/kernel_process.h"

#include <QTemporaryDir>
#include <QtTest>

// The real sign-in stack against the reference kernel: every token here was issued
// and checked by the kernel itself.
class TestAuthIntegration : public QObject {
    Q_OBJECT

    const QString password = QStringLiteral("correct horse battery");

    // A fresh client on its own preferences file; the kernel must be running.
    std::unique_ptr<AuthStack> client(const KernelProcess& kernel, MemorySecretBackend* secrets = new MemorySecretBackend)
    {
        return std::make_unique<AuthStack>(kernel.url().toString(), _home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"),
            secrets);
    }

    // Calls the kernel's refresh endpoint directly, outside any controller.
    static int refreshStatus(const KernelProcess& kernel, const QString& refreshToken)
    {
        KernelApiHttpClient raw(KernelApiConfig(kernel.url().toString()), [] { return std::optional<QString>(); });
        try {
            waitForTask(raw.postJson(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(refreshToken) } }));
            return 200;
        } catch (const KernelApiException& e) {
            return e.statusCode().value_or(-1);
        }
    }

    QTemporaryDir _home;

private slots:
    void signUpSignOutAndSignInAgain()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        auto c = client(kernel);
        QVERIFY(c->startAndSettle());
        QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedOut);

        const QString email = uniqueEmail();
        QVERIFY(waitForTask(c->controller.signup(QStringLiteral("Ada"), email, password)));
        QVERIFY(c->controller.isSignedIn());
        QCOMPARE(c->controller.identityEmail(), email);
        QCOMPARE(c->controller.identityDisplayName(), QStringLiteral("Ada"));
        QCOMPARE(c->controller.identityRole(), QStringLiteral("tenant_admin")); // first account of an empty kernel
        QVERIFY(c->storedRefreshToken());
        const Json me = waitForTask(c->http.getJson(QStringLiteral("/v1/auth/me")));
        QCOMPARE(json::string(me, "email"), std::optional<QString>(email));

        // Signing up twice with one address is refused with a message, not a session.
        auto other = client(kernel);
        QVERIFY(other->startAndSettle());
        QVERIFY(!waitForTask(other->controller.signup(std::nullopt, email, password)));
        QVERIFY(!other->controller.isSignedIn());
        QVERIFY(!other->controller.errorText().isEmpty());

        waitForTask(c->controller.logout());
        QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedOut);
        QVERIFY(!c->storedRefreshToken());
        QVERIFY(!c->controller.currentToken());

        QVERIFY(!waitForTask(c->controller.login(email, QStringLiteral("wrong password here"), true)));
        QVERIFY(!c->controller.isSignedIn());
        QVERIFY(!c->controller.errorText().isEmpty());

        QVERIFY(waitForTask(c->controller.login(email, password, true)));
        QVERIFY(c->controller.isSignedIn());
        QCOMPARE(c->controller.errorText(), QString());
        QCOMPARE(c->controller.rememberedEmailText(), email);
        QCOMPARE(json::string(waitForTask(c->http.getJson(QStringLiteral("/v1/auth/me"))), "email"), std::optional<QString>(email));
    }

    void expiredAccessTokenIsRefreshedOnTheNextRequest()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--access-ttl", "2" }), qPrintable(kernel.error()));
        auto c = client(kernel);
        QVERIFY(c->startAndSettle());
        QVERIFY(waitForTask(c->controller.signup(std::nullopt, uniqueEmail(), password)));
        const QString firstAccess = *c->controller.currentToken();
        const QString firstRefresh = *c->storedRefreshToken();
        const int writesBefore = c->secrets->writes;

        QTest::qWait(3000); // the access token is now past its two seconds
        // (The client never refreshes for the /v1/auth/ endpoints themselves: a signed-in call.)
        const Json sessions = waitForTask(c->http.getJson(QStringLiteral("/v1/sessions")));
        QVERIFY(sessions["items"].is_array());
        QVERIFY(c->controller.isSignedIn());
        QVERIFY(*c->controller.currentToken() != firstAccess);
        // The kernel rotates the refresh token; exactly one refresh stored the new one.
        QCOMPARE(c->secrets->writes, writesBefore + 1);
        QVERIFY(*c->storedRefreshToken() != firstRefresh);
        // A rotated-out refresh token is spent.
        QCOMPARE(refreshStatus(kernel, firstRefresh), 401);
    }

    void signOutRevokesTheRefreshTokenAtTheKernel()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        auto c = client(kernel);
        QVERIFY(c->startAndSettle());
        QVERIFY(waitForTask(c->controller.signup(std::nullopt, uniqueEmail(), password)));
        const QString refresh = *c->storedRefreshToken();
        const QString access = *c->controller.currentToken();

        waitForTask(c->controller.logout());
        QVERIFY(!c->storedRefreshToken());
        QCOMPARE(refreshStatus(kernel, refresh), 401);
        // The access token of the ended sign-in no longer opens the account either.
        KernelApiHttpClient raw(KernelApiConfig(kernel.url().toString()), [access] { return std::optional<QString>(access); });
        QVERIFY_THROWS_EXCEPTION(AuthException, waitForTask(raw.getJson(QStringLiteral("/v1/auth/me"))));
    }

    void newControllerRestoresFromTheStoredRefreshToken()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        const QString prefsPath = _home.filePath(QStringLiteral("restore.ini"));
        const QString email = uniqueEmail();
        QMap<QString, QString> keyring;
        {
            AuthStack first(kernel.url().toString(), prefsPath);
            QVERIFY(first.startAndSettle());
            QVERIFY(waitForTask(first.controller.login(email, password, true)) == false); // no such account yet
            QVERIFY(waitForTask(first.controller.signup(QStringLiteral("Ada"), email, password)));
            keyring = first.secrets->entries;
        }

        // The next start of the app: same preferences, same keyring, nothing in memory.
        auto* secrets = new MemorySecretBackend;
        secrets->entries = keyring;
        AuthStack second(kernel.url().toString(), prefsPath, secrets);
        QVERIFY(second.startAndSettle());
        QCOMPARE(second.controller.stateKind(), AuthStateKindClass::signedIn);
        QCOMPARE(second.controller.identityEmail(), email);
        QCOMPARE(second.controller.identityDisplayName(), QStringLiteral("Ada"));
        QVERIFY(*second.storedRefreshToken() != keyring.value(QLatin1String(SecureTokenStore::kKey)));
        QCOMPARE(json::string(waitForTask(second.http.getJson(QStringLiteral("/v1/auth/me"))), "email"), std::optional<QString>(email));
    }

    void passwordChangeEndsEverySignIn()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        auto c = client(kernel);
        QVERIFY(c->startAndSettle());
        const QString email = uniqueEmail();
        QVERIFY(waitForTask(c->controller.signup(std::nullopt, email, password)));
        const QMap<QString, QString> keyringBefore = c->secrets->entries;

        const QString newPassword = QStringLiteral("a brand new passphrase");
        waitForTask(c->http.postJson(QStringLiteral("/v1/me/password"),
            Json { { "current_password", toStd(password) }, { "new_password", toStd(newPassword) } }));

        const RefreshOutcome outcome = waitForTask(c->controller.refreshAccessToken());
        QVERIFY(std::holds_alternative<RefreshAuthRejected>(outcome));
        QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedOut);
        QVERIFY(!c->storedRefreshToken());

        // Another start of the app with the old keyring ends signed out as well.
        auto* secrets = new MemorySecretBackend;
        secrets->entries = keyringBefore;
        auto restored = client(kernel, secrets);
        QVERIFY(restored->startAndSettle());
        QCOMPARE(restored->controller.stateKind(), AuthStateKindClass::signedOut);

        QVERIFY(!waitForTask(c->controller.login(email, password, false)));
        QVERIFY(waitForTask(c->controller.login(email, newPassword, false)));
    }
};

QTEST_GUILESS_MAIN(TestAuthIntegration)
#include "tst_auth_integration.moc"
