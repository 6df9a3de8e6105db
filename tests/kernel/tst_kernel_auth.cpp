// Sign-up, sign-in, tokens and their rotation, throttling, sign-out and account restore,
// against the real kernel on a loopback port.
#include "kernel_test_client.h"
#include "support/kernel_process.h"

#include <QDateTime>
#include <QThread>
#include <QtTest>

// Checks the account endpoints from outside, through HTTP status, error code and the tokens that
// come back. The tests share one kernel and one client and stay apart by signing up a fresh e-mail
// each time, so they need no common account. signUp and logIn fill a TestAccount with tokens,
// which later requests present to see whether that sign-in still counts. Tests that need another
// token lifetime or deletion period start a kernel of their own. After a restart the client must
// be given the kernel's address again before the next request.
class TestKernelAuth : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    // Talks to the shared kernel only; tests with their own kernel create a local client.
    KernelHttp _http;

    // Whole seconds since the epoch, the unit of the exp claim it is compared with.
    static qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

private slots:
    // The two seconds set here are what fiveFailuresThrottleUntilTheWindowPasses sleeps through,
    // so the two values have to change together.
    void initTestCase()
    {
        // A short throttle window keeps the lock-release check quick.
        QVERIFY2(_kernel.start({ QStringLiteral("--throttle-window"), QStringLiteral("2") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    // The role follows from the order of sign-up within the tenant, so first must be created
    // before second. The slug is fixed, which works as long as no other test here signs up in
    // acme-first.
    void firstSignUpAdministersLaterOnesAreUsers()
    {
        // The shared kernel may already hold accounts; a tenant of its own starts empty.
        const Json tenant { { "tenant_slug", "acme-first" } };
        TestAccount first = signUp(_http, uniqueEmail(), QStringLiteral("correct horse"), tenant);
        TestAccount second = signUp(_http, uniqueEmail(), QStringLiteral("correct horse"), tenant);
        QVERIFY(!first.id.isEmpty());
        QVERIFY(!second.id.isEmpty());
        QCOMPARE(first.role, QStringLiteral("tenant_admin"));
        QCOMPARE(second.role, QStringLiteral("user"));
        QCOMPARE(first.tenantId, second.tenantId);

        const HttpResult me = _http.get(QStringLiteral("/v1/auth/me"), second.accessToken);
        QCOMPARE(me.status, 200);
        QCOMPARE(json::string(me.body, "id"), std::optional<QString>(second.id));
        // The kernel reports the address in lower case, whatever case was used at sign-up.
        QCOMPARE(json::string(me.body, "email"), std::optional<QString>(second.email.toLower()));
        QCOMPARE(json::string(me.body, "role"), std::optional<QString>(QStringLiteral("user")));
        QCOMPARE(json::string(me.body, "tenant_slug"), std::optional<QString>(QStringLiteral("acme-first")));
        // The key has to be missing altogether; a null value would fail here as well.
        QVERIFY(!me.body.contains("display_name"));
    }

    // Posts directly instead of calling signUp, because the raw response is the subject: its
    // status, its fields and their agreement with the claims inside the access token.
    void signUpReturnsTokensAndSignedClaims()
    {
        const QString email = uniqueEmail();
        const HttpResult r = _http.post(QStringLiteral("/v1/auth/signup"),
            Json { { "email", toStd(email) }, { "password", "correct horse" }, { "display_name", "Ann" } });
        QCOMPARE(r.status, 201);
        QCOMPARE(json::integer(r.body, "expires_in"), std::optional<qint64>(900));
        QVERIFY(json::string(r.body, "refresh_token").has_value());
        QCOMPARE(json::string(r.body["identity"], "display_name"), std::optional<QString>(QStringLiteral("Ann")));

        const QString access = *json::string(r.body, "access_token");
        const Json claims = tokenClaims(access);
        QCOMPARE(json::string(claims, "sub"), json::string(r.body["identity"], "id"));
        QCOMPARE(json::string(claims, "tid"), json::string(r.body["identity"], "tenant_id"));
        QCOMPARE(json::string(claims, "role"), json::string(r.body["identity"], "role"));
        QVERIFY(json::string(claims, "sid").has_value());
        // A missing exp becomes 0, which is far outside the tolerance below and so fails the test.
        const qint64 exp = json::integer(claims, "exp").value_or(0);
        // The five seconds allow for the time between issuing the token and reading the clock
        // here. With the clock at 1000, an exp from 1895 to 1905 passes.
        QVERIFY(qAbs(exp - (nowSeconds() + 900)) <= 5);

        // A token whose signature does not match is refused.
        QString forged = access;
        // Changes the last character but one: in unpadded base64url the final character can carry
        // unused bits, so changing that one might leave the decoded signature the same. An A
        // becomes B and anything else becomes A, so the token differs in every case.
        forged[forged.size() - 2] = forged[forged.size() - 2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        const HttpResult bad = _http.get(QStringLiteral("/v1/auth/me"), forged);
        QCOMPARE(bad.status, 401);
        QVERIFY(bad.errorCode().startsWith(QLatin1String("auth.")));
    }

    // The bodies are raw bytes because some of them are not valid JSON and could not be built as a
    // Json value. Input of the wrong shape gives 400 and names the field, or "body" when there is
    // no object to look into. Well-formed input with an unacceptable value gives 422 and no field.
    void signUpFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        // Seven characters, one short of the minimum.
        QTest::newRow("short password") << QByteArray(R"({"email":"short@example.test","password":"1234567"})") << 422
                                        << "weak_password" << "";
        QTest::newRow("email not a string") << QByteArray(R"({"email":5,"password":"correct horse"})") << 400
                                            << "invalid_request" << "email";
        QTest::newRow("password missing") << QByteArray(R"({"email":"x@example.test"})") << 400 << "invalid_request" << "password";
        QTest::newRow("display name a number") << QByteArray(R"({"email":"y@example.test","password":"correct horse","display_name":7})")
                                               << 400 << "invalid_request" << "display_name";
        QTest::newRow("malformed JSON") << QByteArray(R"({"email":)") << 400 << "invalid_request" << "body";
        QTest::newRow("array body") << QByteArray("[]") << 400 << "invalid_request" << "body";
        QTest::newRow("not an email") << QByteArray(R"({"email":"nobody","password":"correct horse"})") << 422 << "invalid_email" << "";
    }

    // Uses send, which passes the bytes on as they are. An empty field column means that the error
    // must not name a field.
    void signUpFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, field);
        const HttpResult r = _http.send("POST", QStringLiteral("/v1/auth/signup"), body);
        QCOMPARE(r.status, status);
        QCOMPARE(r.errorCode(), code);
        QCOMPARE(r.errorField(), field);
        QVERIFY(json::string(r.body["error"], "message").has_value());
    }

    // The message names the limit that was missed, counted in characters.
    void passwordLimitsAreNamed_data()
    {
        // The rows sit on both sides of each limit: 7 and 8 characters, 1024 and 1025. The emoji
        // takes four bytes in UTF-8 and two units in a QString, so 8 of them are 16 units and 32
        // bytes but count as 8.
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("7 characters") << QString(7, QLatin1Char('a')) << 422 << "Passwords need at least 8 characters";
        QTest::newRow("1,100 characters") << QString(1100, QLatin1Char('a')) << 422 << "Passwords can have at most 1024 characters";
        // The temporary u32string lives until the end of the statement, long enough for fromUcs4
        // to copy from it. The length is passed along in code points.
        QTest::newRow("1,025 characters of four bytes") << QString::fromUcs4(std::u32string(1025, U'\U0001F600').data(), 1025) << 422
                                                         << "Passwords can have at most 1024 characters";
        QTest::newRow("1,024 characters") << QString(1024, QLatin1Char('a')) << 201 << "";
        QTest::newRow("8 characters of four bytes") << QString::fromUcs4(std::u32string(8, U'\U0001F600').data(), 8) << 201 << "";
    }
    void passwordLimitsAreNamed()
    {
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, message);
        const HttpResult r = _http.post(QStringLiteral("/v1/auth/signup"),
            Json { { "email", toStd(uniqueEmail()) }, { "password", toStd(password) } });
        QCOMPARE(r.status, status);
        // Accepted passwords have no error to compare, which is why their message column is empty.
        if (status == 422) {
            QCOMPARE(r.errorCode(), QStringLiteral("weak_password"));
            QCOMPARE(json::string(r.body["error"], "message"), std::optional<QString>(message));
        }
    }

    // The second attempt uses another password too, so the conflict can only come from the e-mail.
    void secondSignUpWithSameEmailConflicts()
    {
        const QString email = uniqueEmail();
        QVERIFY(!signUp(_http, email).id.isEmpty());
        // Case and surrounding spaces do not make a new address.
        const HttpResult r = _http.post(QStringLiteral("/v1/auth/signup"),
            Json { { "email", toStd(QStringLiteral("  ") + email.toUpper()) }, { "password", "another one" } });
        QCOMPARE(r.status, 409);
        QCOMPARE(r.errorCode(), QStringLiteral("email_already_registered"));
    }

    // Compares two failures, a known address with a wrong password and an address that was never
    // registered. Status and code must agree, otherwise the reply would tell which addresses have
    // an account.
    void wrongCredentialsAreAuthErrors()
    {
        TestAccount account = signUp(_http, uniqueEmail());
        account.password = QStringLiteral("not the password");
        const HttpResult wrong = logIn(_http, account);
        QCOMPARE(wrong.status, 401);
        QVERIFY(wrong.errorCode().startsWith(QLatin1String("auth.")));

        // Only e-mail and password are set; the remaining fields stay empty because this account
        // was never signed up.
        TestAccount stranger { uniqueEmail(), QStringLiteral("whatever1"), {}, {}, {}, {}, {} };
        const HttpResult unknown = logIn(_http, stranger);
        QCOMPARE(unknown.status, 401);
        // An unknown e-mail looks exactly like a wrong password.
        QCOMPARE(unknown.errorCode(), wrong.errorCode());
    }

    // Five wrong passwords lock the address, and during the lock even the right password is
    // refused.
    void fiveFailuresThrottleUntilTheWindowPasses()
    {
        TestAccount account = signUp(_http, uniqueEmail());
        const QString right = account.password;
        account.password = QStringLiteral("wrong password");
        // The fifth failure still gets 401; the lock shows from the sixth attempt on.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(logIn(_http, account).status, 401);

        // With the right password the 429 below can only be due to the lock.
        account.password = right;
        const HttpResult locked = logIn(_http, account);
        QCOMPARE(locked.status, 429);
        QCOMPARE(locked.errorCode(), QStringLiteral("auth_throttled"));
        QVERIFY(!locked.header("Retry-After").isEmpty());

        // Another e-mail is not affected.
        TestAccount other = signUp(_http, uniqueEmail());
        QCOMPARE(logIn(_http, other).status, 200);

        // The extra 300 ms keep the next attempt clear of the window's edge.
        QThread::msleep(2300); // the window of this kernel is 2 s
        QCOMPARE(logIn(_http, account).status, 200);
    }

    // Follows one sign-in through first, second and third refresh token. Presenting first right
    // after its rotation counts as a race and does no harm. Presenting it again once second has
    // been rotated too counts as reuse and ends the sign-in, with third and its access token.
    void refreshRotatesAndDetectsRaceAndReuse()
    {
        TestAccount account = signUp(_http, uniqueEmail());
        const QString first = account.refreshToken;

        const HttpResult r1 = _http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(first) } });
        QCOMPARE(r1.status, 200);
        const QString second = *json::string(r1.body, "refresh_token");
        QVERIFY(second != first);
        QVERIFY(json::string(r1.body, "access_token").has_value());
        QCOMPARE(json::integer(r1.body, "expires_in"), std::optional<qint64>(900));
        // Rotation changes the tokens but not the sid claim: it is still the same sign-in, which
        // is why reuse can end all of its tokens together.
        QCOMPARE(json::string(tokenClaims(*json::string(r1.body, "access_token")), "sid"),
            json::string(tokenClaims(account.accessToken), "sid"));

        // The token that was just rotated, presented again at once: two clients raced.
        const HttpResult race = _http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(first) } });
        QCOMPARE(race.status, 401);
        QCOMPARE(race.errorCode(), QStringLiteral("refresh_rotation_race"));

        // The race revoked nothing: the current token still works.
        const HttpResult r2 = _http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(second) } });
        QCOMPARE(r2.status, 200);
        const QString third = *json::string(r2.body, "refresh_token");
        const QString access = *json::string(r2.body, "access_token");
        // Shows that the access token works before the reuse, so the 401 further down is an effect
        // of the reuse.
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), access).status, 200);

        // An older token comes back: reuse. The whole sign-in ends.
        const HttpResult reuse = _http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(first) } });
        QCOMPARE(reuse.status, 401);
        QVERIFY(reuse.errorCode().startsWith(QLatin1String("auth.")));
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(third) } }).status, 401);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), access).status, 401);

        // Other sign-ins of the same identity are untouched.
        QCOMPARE(logIn(_http, account).status, 200);
        // logIn has stored new tokens in account, so this is the token of the new sign-in, not of
        // the one that just ended.
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), account.accessToken).status, 200);
    }

    // Here first is the most recently rotated token, as in the race case above; only the time that
    // has passed turns it into reuse.
    void justRotatedTokenPresentedLaterIsReuse()
    {
        TestAccount account = signUp(_http, uniqueEmail());
        const QString first = account.refreshToken;
        const HttpResult r1 = _http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(first) } });
        QCOMPARE(r1.status, 200);
        // Slightly more than the window, so that the late request cannot still count as a race.
        QThread::msleep(10'600); // past the 10 s race window
        const HttpResult late = _http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(first) } });
        QCOMPARE(late.status, 401);
        QVERIFY(late.errorCode() != QLatin1String("refresh_rotation_race"));
        // The successor was never misused, yet it is refused as well, because reuse ends the whole
        // sign-in.
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", r1.body["refresh_token"] } }).status, 401);
    }

    // A string that matches no token is a failed authentication with 401, while a missing or
    // non-string value is a malformed request with 400.
    void refreshFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown token") << QByteArray(R"({"refresh_token":"ort_nothing"})") << 401 << "auth.invalid_refresh_token";
        QTest::newRow("missing") << QByteArray("{}") << 400 << "invalid_request";
        QTest::newRow("number") << QByteArray(R"({"refresh_token":12})") << 400 << "invalid_request";
    }

    void refreshFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Sent as raw bytes, exactly as written in the table.
        const HttpResult r = _http.send("POST", QStringLiteral("/v1/auth/refresh"), body);
        QCOMPARE(r.status, status);
        QCOMPARE(r.errorCode(), code);
    }

    // Signs one account in twice and ends one of the two. The access token of that sign-in fails
    // at once, long before its 900 seconds are over, so the kernel checks more than signature and
    // expiry.
    void logoutEndsTheBearersSignInOnly()
    {
        TestAccount phone = signUp(_http, uniqueEmail());
        // Starts as a copy with the same tokens; logIn then replaces them, which makes laptop a
        // sign-in of its own.
        TestAccount laptop = phone;
        QCOMPARE(logIn(_http, laptop).status, 200);

        const HttpResult out = _http.post(QStringLiteral("/v1/auth/logout"), Json::object(), phone.accessToken);
        QCOMPARE(out.status, 200);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), phone.accessToken).status, 401);
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(phone.refreshToken) } }).status, 401);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), laptop.accessToken).status, 200);

        // Without a token, with a bad one, with a body that is not JSON: still 200.
        QCOMPARE(_http.send("POST", QStringLiteral("/v1/auth/logout"), {}).status, 200);
        QCOMPARE(_http.send("POST", QStringLiteral("/v1/auth/logout"), {}, QStringLiteral("a.b.c")).status, 200);
        QCOMPARE(_http.send("POST", QStringLiteral("/v1/auth/logout"), "{oops").status, 200);
    }

    // Uses its own kernel because the shared one issues tokens for 900 seconds.
    void accessTokenExpires()
    {
        KernelProcess shortLived;
        // Long enough that a slow (sanitized, loaded) machine still uses the token before it expires.
        QVERIFY2(shortLived.start({ QStringLiteral("--access-ttl"), QStringLiteral("5") }), qPrintable(shortLived.error()));
        KernelHttp http(shortLived.url());
        TestAccount account = signUp(http, uniqueEmail());
        QCOMPARE(account.role, QStringLiteral("tenant_admin")); // the first one of an empty data folder
        QCOMPARE(http.get(QStringLiteral("/v1/auth/me"), account.accessToken).status, 200);
        // More than a second beyond the lifetime, since exp counts whole seconds. A token issued
        // at second 10 expires at 15, and 6.1 seconds later the clock shows 16.
        QThread::msleep(6100);
        const HttpResult expired = http.get(QStringLiteral("/v1/auth/me"), account.accessToken);
        QCOMPARE(expired.status, 401);
        // The code is distinct from other refusals, so a client can tell that a refresh is worth
        // trying.
        QCOMPARE(expired.errorCode(), QStringLiteral("auth.token_expired"));
        // The refresh token gives a working one again.
        const HttpResult r = http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(account.refreshToken) } });
        QCOMPARE(r.status, 200);
        QCOMPARE(http.get(QStringLiteral("/v1/auth/me"), *json::string(r.body, "access_token")).status, 200);
        QVERIFY(shortLived.stop());
    }

    // Deletion takes two steps: the request ends the sign-ins and blocks new ones, while the
    // account itself stays and can be brought back by a sign-in that asks for it.
    void scheduledDeletionRefusesSignInUntilRestored()
    {
        TestAccount account = signUp(_http, uniqueEmail());
        // After logIn this is a second sign-in, needed to show that deletion reaches beyond the
        // one that requested it.
        TestAccount other = account;
        QCOMPARE(logIn(_http, other).status, 200);

        const HttpResult del = _http.del(QStringLiteral("/v1/me"), account.accessToken);
        QCOMPARE(del.status, 200);
        // Every sign-in ended.
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), account.accessToken).status, 401);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), other.accessToken).status, 401);
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(other.refreshToken) } }).status, 401);

        const HttpResult refused = logIn(_http, account);
        // 423 is given only to someone who knows the password, so the owner learns that the
        // account can still be restored.
        QCOMPARE(refused.status, 423);
        // A wrong password does not reveal the pending deletion.
        TestAccount guesser = account;
        // Changed on a copy, so account keeps the right password for the restore below. This
        // single failure stays well under the five that lock an address.
        guesser.password = QStringLiteral("wrong password");
        QCOMPARE(logIn(_http, guesser).status, 401);
        // The e-mail stays taken during the grace period.
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/signup"), Json { { "email", toStd(account.email) }, { "password", "correct horse" } }).status, 409);

        // The third argument asks for the restore; the same call without it was refused above.
        const HttpResult restored = logIn(_http, account, true);
        QCOMPARE(restored.status, 200);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), account.accessToken).status, 200);
        QCOMPARE(logIn(_http, account).status, 200); // no longer scheduled
    }

    // With a grace period of 0 the account is due at once, but it goes only when the kernel next
    // looks for due accounts. The restart brings that about without waiting for the minute to
    // pass.
    void accountIsRemovedWhenTheGracePeriodEnds()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ QStringLiteral("--deletion-grace"), QStringLiteral("0") }), qPrintable(kernel.error()));
        KernelHttp http(kernel.url());
        TestAccount account = signUp(http, uniqueEmail());
        // A second account that must outlive the removal, with its access token still valid after
        // the restart.
        const TestAccount keeper = signUp(http, uniqueEmail());
        QCOMPARE(http.del(QStringLiteral("/v1/me"), account.accessToken).status, 200);
        // Due accounts are removed at start and then every minute.
        QVERIFY2(kernel.restart(), qPrintable(kernel.error()));
        http.setBase(kernel.url());
        // Even asking for a restore now gets 401, the answer for an unknown account, instead of
        // the 423 of a pending deletion.
        QCOMPARE(logIn(http, account, true).status, 401);
        // The removed account was the first in an empty data folder and so an administrator. Its
        // successor under the same address is a plain user, so the old role does not come back.
        QCOMPARE(signUp(http, account.email).role, QStringLiteral("user")); // the address is free again
        QCOMPARE(http.get(QStringLiteral("/v1/auth/me"), keeper.accessToken).status, 200);
        QVERIFY(kernel.stop());
    }

    // Restarts the kernel the other tests use too, so the client has to be pointed at it again for
    // this test and for those that follow.
    void restartKeepsAccountsTokensAndSecret()
    {
        TestAccount account = signUp(_http, uniqueEmail());
        QVERIFY2(_kernel.restart(), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        // The signing secret survived: the old access token still verifies.
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), account.accessToken).status, 200);
        // Refresh tokens and passwords are kept on the kernel's side, so these two requests show
        // that the stored data outlived the process as well.
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(account.refreshToken) } }).status, 200);
        QCOMPARE(logIn(_http, account).status, 200);
    }

    void dataFolderSecretIsPrivate()
    {
        const QFileInfo secret(QDir(_kernel.dataDir()).filePath(QStringLiteral("token_secret")));
        QVERIFY(secret.exists());
        // The mask leaves only the read and write bits of group and others, and the result has to
        // be empty. Mode 0600 passes; 0640 leaves ReadGroup and fails.
        QCOMPARE(secret.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        QVERIFY(secret.size() >= 64);
    }

    // Makes a failed stop of the shared kernel count as a test failure.
    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestKernelAuth)
#include "tst_kernel_auth.moc"
