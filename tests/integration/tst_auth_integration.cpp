/*
 * Exercises sign-up, login, refresh, restore and logout through the auth controller, and checks
 * each result against the kernel's answer as well as the client's state. The cases start their own
 * kernels, so each picks its flags and begins with no accounts. A later start of the app is
 * imitated by copying the in-memory keyring out of one stack and into another that uses the same
 * preferences file. Spent and revoked tokens are tried through a bare HTTP client, so no
 * controller can refresh or hide the refusal.
 */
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
        // The random file name keeps clients apart. The default secret store is created anew on
        // each call, so such a client also begins with an empty keyring.
        return std::make_unique<AuthStack>(kernel.url().toString(), _home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"),
            secrets);
    }

    // Calls the kernel's refresh endpoint directly, outside any controller.
    static int refreshStatus(const KernelProcess& kernel, const QString& refreshToken)
    {
        // The token getter yields nothing, so the refresh token in the body is the only credential
        // offered.
        KernelApiHttpClient raw(KernelApiConfig(kernel.url().toString()), [] { return std::optional<QString>(); });
        try {
            // Only for tokens expected to be spent: if the kernel accepted a live one, it would
            // rotate it and leave the client holding the old one.
            waitForTask(raw.postJson(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(refreshToken) } }));
            return 200;
        } catch (const KernelApiException& e) {
            // A failure that carries no HTTP status gives -1, which cannot be mistaken for the
            // expected 401.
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
        // Goes through the stack's own HTTP client, so it also shows that the new access token is
        // attached to requests.
        const Json me = waitForTask(c->http.getJson(QStringLiteral("/v1/auth/me")));
        QCOMPARE(json::string(me, "email"), std::optional<QString>(email));

        // Signing up twice with one address is refused with a message, not a session.
        auto other = client(kernel);
        QVERIFY(other->startAndSettle());
        // A separate client makes the second attempt, so the first client's session stays
        // untouched for the steps that follow.
        QVERIFY(!waitForTask(other->controller.signup(std::nullopt, email, password)));
        QVERIFY(!other->controller.isSignedIn());
        QVERIFY(!other->controller.errorText().isEmpty());

        waitForTask(c->controller.logout());
        QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedOut);
        // Logout must clear both places: the stored refresh token and the access token in memory.
        QVERIFY(!c->storedRefreshToken());
        QVERIFY(!c->controller.currentToken());

        QVERIFY(!waitForTask(c->controller.login(email, QStringLiteral("wrong password here"), true)));
        QVERIFY(!c->controller.isSignedIn());
        QVERIFY(!c->controller.errorText().isEmpty());

        QVERIFY(waitForTask(c->controller.login(email, password, true)));
        QVERIFY(c->controller.isSignedIn());
        // The refused login left an error text, and the successful one has to clear it.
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
        // Writes to the secret store stand in for a count of refreshes: each rotation stores a new
        // token, so one refresh adds 1 and a needless second would add 2.
        const int writesBefore = c->secrets->writes;

        // Three seconds against a lifetime of two leaves a full second of margin.
        QTest::qWait(3000); // the access token is now past its two seconds
        // (The client never refreshes for the /v1/auth/ endpoints themselves: a signed-in call.)
        const Json sessions = waitForTask(c->http.getJson(QStringLiteral("/v1/sessions")));
        QVERIFY(sessions["items"].is_array());
        QVERIFY(c->controller.isSignedIn());
        QVERIFY(*c->controller.currentToken() != firstAccess);
        // The kernel rotates the refresh token; exactly one refresh stored the new one.
        QCOMPARE(c->secrets->writes, writesBefore + 1);
        // The client's state is read before the old token is replayed below, since the kernel may
        // answer reuse of a spent token by ending the sign-in.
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
        // Both tokens are copied now because logout removes them from the client, and the checks
        // below need the old values.
        const QString refresh = *c->storedRefreshToken();
        const QString access = *c->controller.currentToken();

        waitForTask(c->controller.logout());
        QVERIFY(!c->storedRefreshToken());
        QCOMPARE(refreshStatus(kernel, refresh), 401);
        // The access token of the ended sign-in no longer opens the account either.
        KernelApiHttpClient raw(KernelApiConfig(kernel.url().toString()), [access] { return std::optional<QString>(access); });
        // This client was given only the old token and no way to refresh, so the refusal comes
        // straight out as an exception.
        QVERIFY_THROWS_EXCEPTION(AuthException, waitForTask(raw.getJson(QStringLiteral("/v1/auth/me"))));
    }

    void newControllerRestoresFromTheStoredRefreshToken()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        const QString prefsPath = _home.filePath(QStringLiteral("restore.ini"));
        const QString email = uniqueEmail();
        // Outlives the first stack and carries its saved secrets over to the second, as the system
        // keyring would between two runs.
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
        // Filled before the stack starts, because start-up is when the stored token is looked up.
        secrets->entries = keyring;
        AuthStack second(kernel.url().toString(), prefsPath, secrets);
        QVERIFY(second.startAndSettle());
        QCOMPARE(second.controller.stateKind(), AuthStateKindClass::signedIn);
        QCOMPARE(second.controller.identityEmail(), email);
        QCOMPARE(second.controller.identityDisplayName(), QStringLiteral("Ada"));
        // Restoring goes through a refresh, which rotates the token. The local keyring is a copy
        // and still holds the old value, so the two must differ.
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
        // Copied before the password change, so it holds a token that was valid until then.
        const QMap<QString, QString> keyringBefore = c->secrets->entries;

        const QString newPassword = QStringLiteral("a brand new passphrase");
        // Posted directly rather than through a controller, so the client is not told to sign out
        // and still holds its old tokens when the refresh below is tried.
        waitForTask(c->http.postJson(QStringLiteral("/v1/me/password"),
            Json { { "current_password", toStd(password) }, { "new_password", toStd(newPassword) } }));

        const RefreshOutcome outcome = waitForTask(c->controller.refreshAccessToken());
        QVERIFY(std::holds_alternative<RefreshAuthRejected>(outcome));
        QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedOut);
        // A rejected refresh drops the stored token, unlike an unreachable kernel, which leaves it
        // in place (see savedSignInWaitsForTheKernel).
        QVERIFY(!c->storedRefreshToken());

        // Another start of the app with the old keyring ends signed out as well.
        auto* secrets = new MemorySecretBackend;
        secrets->entries = keyringBefore;
        auto restored = client(kernel, secrets);
        // Settling means that start-up has finished, not that it signed in: it succeeds here
        // although the old token is refused.
        QVERIFY(restored->startAndSettle());
        QCOMPARE(restored->controller.stateKind(), AuthStateKindClass::signedOut);

        QVERIFY(!waitForTask(c->controller.login(email, password, false)));
        QVERIFY(waitForTask(c->controller.login(email, newPassword, false)));
    }
    // A saved sign-in belongs to the server that issued it: starting against another
    // server sends it nowhere and keeps it for its own server.
    void refreshTokenStaysWithItsServer()
    {
        // Request logging makes the kernel write a line for each request to its error stream,
        // which is where the refreshes are counted.
        const QStringList flags { "--pace-ms", "0", "--log-requests", "1" };
        KernelProcess first;
        KernelProcess second;
        QVERIFY2(first.start(flags), qPrintable(first.error()));
        QVERIFY2(second.start(flags), qPrintable(second.error()));
        const QString prefsPath = _home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini");
        // One keyring and one preferences file across the runs, as on one machine; the
        // built-in server is neither kernel.
        QMap<QString, QString> keyring;
        // Reads keyring at the time of the call, so each block has to copy the entries back before
        // its stack goes, or the next run would miss them. The .invalid domain is reserved and
        // never resolves, so the built-in address cannot reach a real server.
        auto run = [&](const KernelProcess& kernel) {
            auto* secrets = new MemorySecretBackend;
            secrets->entries = keyring;
            return std::make_unique<AuthStack>(kernel.url().toString(), prefsPath, secrets, QStringLiteral("https://built-in.invalid:7443"));
        };
        const auto refreshesAt = [](const KernelProcess& kernel) { return kernel.standardError().count("request POST /v1/auth/refresh"); };
        const QString email = uniqueEmail();

        {
            auto c = run(first);
            QVERIFY(c->startAndSettle());
            QVERIFY(waitForTask(c->controller.signup(std::nullopt, email, password)));
            keyring = c->secrets->entries;
        }
        QCOMPARE(keyring.size(), 1);
        {
            auto c = run(second);
            QVERIFY(c->startAndSettle());
            // Compares the whole state and not just its kind, so a signed-out state that carried a
            // restore error would fail.
            QCOMPARE(c->controller.state(), AuthState(SignedOut {}));
            // Each account lives on its own kernel.
            QVERIFY(waitForTask(c->controller.signup(std::nullopt, email, password)));
            // The kernel's output arrives with a delay. Once the later sign-up line is here, an
            // earlier refresh line would be here too, so the zero count below means something.
            QTRY_VERIFY(second.standardError().contains("request POST /v1/auth/signup 201"));
            QCOMPARE(refreshesAt(second), 0);
            keyring = c->secrets->entries;
        }
        // The second server's entry was added beside the first one; a single shared slot would
        // have left the count at 1.
        QCOMPARE(keyring.size(), 2);
        {
            // Back on the first server with both entries present: no login is made, so being
            // signed in can only come from the entry kept for this server.
            auto c = run(first);
            QVERIFY(c->startAndSettle());
            QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedIn);
            QCOMPARE(c->controller.identityEmail(), email);
        }
        // Waits for the log line, which may arrive after the client has already settled.
        QTRY_COMPARE(refreshesAt(first), 1);
        QVERIFY(first.standardError().contains("request POST /v1/auth/refresh 200"));
        QCOMPARE(refreshesAt(second), 0);
    }
    // The kernel down at start-up: the saved sign-in is kept, the failure is shown, and
    // the next retry after the kernel is back signs in.
    void savedSignInWaitsForTheKernel()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        const QString prefsPath = _home.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini");
        const QString email = uniqueEmail();
        QMap<QString, QString> keyring;
        {
            auto c = std::make_unique<AuthStack>(kernel.url().toString(), prefsPath);
            QVERIFY(c->startAndSettle());
            QVERIFY(waitForTask(c->controller.signup(std::nullopt, email, password)));
            keyring = c->secrets->entries;
        }
        // Stopped only after the keyring was copied, so the token is still good at the kernel when
        // the client next starts.
        QVERIFY(kernel.stop());

        auto* secrets = new MemorySecretBackend;
        secrets->entries = keyring;
        auto c = std::make_unique<AuthStack>(kernel.url().toString(), prefsPath, secrets);
        // The longer limit leaves room for the attempt against a stopped kernel to fail.
        QVERIFY(c->startAndSettle(20000));
        QCOMPARE(c->controller.stateKind(), AuthStateKindClass::signedOut);
        QCOMPARE(c->controller.restoreError(), QStringLiteral("Can't reach the server. Check your connection."));
        QVERIFY(c->timer->isActive());
        // Being unable to connect says nothing about the token, so it must survive for the retry;
        // erasing it would force a new login after a mere outage.
        QCOMPARE(c->storedRefreshToken(), std::optional<QString>(keyring.value(QLatin1String(SecureTokenStore::kKey))));

        // The kernel has to return on the same port with the same data: the client keeps its
        // address, and the saved token must still be known there.
        QVERIFY2(kernel.restart(20000, true), qPrintable(kernel.error()));
        c->timer->fire();
        // Firing only sets the retry going; the refresh finishes later in the event loop, so the
        // state is polled.
        QTRY_COMPARE_WITH_TIMEOUT(c->controller.stateKind(), AuthStateKindClass::signedIn, 15000);
        QCOMPARE(c->controller.identityEmail(), email);
        // The message from the failed start must go once a retry succeeds.
        QCOMPARE(c->controller.restoreError(), QString());
    }
};

QTEST_GUILESS_MAIN(TestAuthIntegration)
#include "tst_auth_integration.moc"
