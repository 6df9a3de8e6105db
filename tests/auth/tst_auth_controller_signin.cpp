/*
 * Exercises what a user sets off: signing in, signing up, signing out and the auto-login switch,
 * partly through the properties, invokable methods and signals a view would use. Each test scripts
 * the reply for one or two paths, makes the call, and then compares the request body, the
 * controller's state and texts, the saved preferences and the log. Several checks are made between
 * starting a task and waiting for it, because some effects must show before the server has
 * answered. Request bodies are compared byte for byte, so a change in key order or an extra key
 * makes a test fail.
 */
#include "auth_controller_rig.h"

// Signing in, signing up and out, and the entry points the views call.
class TestAuthControllerSignIn : public AuthControllerFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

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
        // An older address is in place beforehand, so the "forget" row can show that it is erased
        // and not merely left without a replacement.
        rig.session.writeRememberedEmail(QStringLiteral("old@example.com"));
        rig.start();
        QCOMPARE(rig.controller.rememberedEmailText(), QStringLiteral("old@example.com"));
        rig.routes["/v1/auth/login"] = [&](const Request&) { return rig.loginReply(); };
        QSignalSpy busy(&rig.controller, &AuthController::busyChanged);

        auto task = rig.controller.login("ada@example.com", rig.password("pw-1"), remember);
        // login() has to raise the busy flag before it returns its task; a view that disables its
        // button on this flag would otherwise leave room for a second press.
        QVERIFY(rig.controller.busy());
        QVERIFY(waitForTask(std::move(task)));
        QVERIFY(!rig.controller.busy());
        // One change to busy and one back.
        QCOMPARE(busy.size(), 2);

        const auto login = rig.requestsTo("/v1/auth/login");
        QCOMPARE(login.size(), 1);
        // The request has no "restore" key unless restoring is asked for.
        QCOMPARE(login[0].body, QByteArray(R"({"email":"ada@example.com","password":"pw-1"})"));
        QCOMPARE(rig.controller.stateKind(), AuthStateKind::signedIn);
        QCOMPARE(rig.controller.identityEmail(), QStringLiteral("ada@example.com"));
        QCOMPARE(rig.controller.identityRole(), QStringLiteral("tenant_admin"));
        QCOMPARE(rig.controller.identityTenantSlug(), QStringLiteral("acme"));
        QVERIFY(rig.storedToken().has_value());
        // With remember off the expected value is none: neither the new address nor the old one
        // survives. It is checked both in the preferences and in the controller's own copy, which
        // must not drift apart.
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
        // The event name tells a refusal from other trouble: wrong credentials are logged as
        // login_failed, everything else in these rows as login_error. Replies with an empty body
        // have no code, so the client's own stands in for it.
        QTest::newRow("refused") << false << 401 << wrong << "Wrong email or password" << "auth.login_failed code=auth.invalid_credentials";
        QTest::newRow("server error") << false << 500 << QByteArray() << "Something went wrong on the server. Try again." << "auth.login_error code=kernel_api.unknown";
        QTest::newRow("server error zh") << true << 500 << QByteArray() << "服务器出现问题，请稍后重试。" << "auth.login_error code=kernel_api.unknown";
        // Without a known code the status picks the sentence: 500 blames the server, while 400
        // gets the general text.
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
        // With no localization set, the controller falls back to English, which the rows that are
        // not Chinese rely on.
        rig.l10n = zh ? &AppLocalizations::chinese() : nullptr;
        rig.session.writeRememberedEmail(QStringLiteral("old@example.com"));
        rig.start();
        rig.routes["/v1/auth/login"] = [&](const Request&) { return Reply { status, body, "application/json", false, {} }; };

        // Remember is on, yet a failed attempt must not replace the remembered address, so the old
        // one is expected further down.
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
        // The address is changed on the HTTP client alone; the rig's own server keeps running but
        // is never asked.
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
            // The reply depends on the body: without the "restore" key the value defaults to false
            // and the account is reported as pending deletion.
            if (bodyOf(r).value("restore", false))
                return rig.loginReply();
            return envelope(423, "account_pending_deletion", "Account scheduled for deletion");
        };
        QSignalSpy error(&rig.controller, &AuthController::errorChanged);

        QVERIFY(!waitForTask(rig.controller.login("ada@example.com", rig.password("pw-4"), true)));
        // The optional has a value, and that value is an empty string, since the reply holds only
        // a code and a message. Whether a deletion is pending must therefore be judged by the
        // value being present, not by its text.
        QCOMPARE(rig.controller.pendingDeletion(), std::optional<QString>(QString()));
        QVERIFY(rig.controller.isPendingDeletion());
        QCOMPARE(rig.controller.error(), std::nullopt);
        // Pending deletion is a question for the user and not a failure, so no error text is set
        // and no error signal sent.
        QCOMPARE(error.size(), 0);
        QCOMPARE(events(), QStringList({ "auth.login_pending_deletion" }));

        // The fourth argument asks for the account to be restored. The password is passed as plain
        // text because the first attempt has already listed it among the secrets the logs are
        // searched for.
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
        // Unlike login(), this takes no remember flag: a successful sign-up remembers the address
        // regardless.
        QVERIFY(waitForTask(rig.controller.signup(QStringLiteral("Ada"), "ada@example.com", rig.password("pw-5"))));
        QCOMPARE(rig.requestsTo("/v1/auth/signup").first().body,
            QByteArray(R"({"email":"ada@example.com","password":"pw-5","display_name":"Ada"})"));
        // The signedOut entry comes from start(), which reports its result even though nobody was
        // signed in. It is still listed because signIn(), which empties kinds, is not used here.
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
        // The code picks the text while the status affects the event: the sentence is the same as
        // for 409, but a 403 is logged as signup_failed.
        QTest::newRow("taken as auth failure") << false << 403 << "email_already_registered" << "This email is already registered" << "auth.signup_failed";
        QTest::newRow("rate limited") << false << 429 << "rate_limited" << "Too many attempts. Please try again later." << "auth.signup_error";
        QTest::newRow("throttled zh") << true << 429 << "auth_throttled" << "请稍后再试" << "auth.signup_error";
        // The "auth." prefix makes this a different code from the plain weak_password further
        // down. It is logged as signup_failed even with status 422, and the server's message is
        // shown as it came.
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
        // Every row gets the same server message, so any row expecting another text proves that
        // the client used its own sentence.
        rig.routes["/v1/auth/signup"] = [&](const Request&) { return envelope(status, code, "server says: too weak"); };

        QVERIFY(!waitForTask(rig.controller.signup(std::nullopt, "ada@example.com", rig.password("pw-6"))));
        QCOMPARE(rig.controller.errorText(), text);
        // Without a name the key is left out of the body altogether, not sent as null or as an
        // empty string.
        QCOMPARE(rig.requestsTo("/v1/auth/signup").first().body, QByteArray(R"({"email":"ada@example.com","password":"pw-6"})"));
        QCOMPARE(events(), QStringList({ event + " code=" + code }));
        // The address is remembered only once the account exists.
        QCOMPARE(rig.session.readRememberedEmail(), std::nullopt);
    }

    // ---- sign-out --------------------------------------------------------------

    void logoutSignsOutAtOnceAndKeepsPreferences()
    {
        Rig& rig = *_rig;
        rig.start();
        rig.signIn();
        // Auto-login is on by default, so it is switched off here to give the check below a value
        // that a reset to defaults would change.
        rig.controller.setAutoLogin(false);
        rig.routes["/v1/auth/logout"] = [](const Request&) { return jsonReply(200, Json::object()); };
        // Read before logout(), which removes it, so that it can be compared with what the server
        // received.
        const std::optional<QString> refreshToken = rig.storedToken();
        QVERIFY(refreshToken);

        auto task = rig.controller.logout();
        // Checked before the task is waited for: the session, the token and the timer must be gone
        // as soon as logout() returns, however long the server takes.
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.controller.currentToken(), std::nullopt);
        QVERIFY(!rig.timer->isActive());
        waitForTask(std::move(task));

        const auto logout = rig.requestsTo("/v1/auth/logout");
        QCOMPARE(logout.size(), 1);
        // The access token has already been dropped when the request goes out, so it carries no
        // authorization header.
        QVERIFY(!logout[0].headers.contains("authorization"));
        // The kernel learns which sign-in ends from the refresh token in the body.
        QCOMPARE(json::string(bodyOf(logout[0]), "refresh_token"), refreshToken);
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(rig.session.readRememberedEmail(), std::optional<QString>("ada@example.com"));
        QCOMPARE(rig.session.readAutoLogin(), false);
        QCOMPARE(rig.controller.rememberedEmailText(), QStringLiteral("ada@example.com"));
        // A sign-out that works logs nothing; the next test shows the line for one that does not.
        QVERIFY(events().filter("logout").isEmpty());
    }

    void logoutWithUnreachableServer()
    {
        Rig& rig = *_rig;
        rig.signIn();
        // The server becomes unreachable only after the sign-in, so there is a real session and a
        // saved token to get rid of.
        rig.http.setBaseUrl(closedBaseUrl());
        auto task = rig.controller.logout();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        waitForTask(std::move(task));
        // The saved token goes even though the server never heard of the sign-out. Keeping it
        // would sign the user in again at the next start.
        QCOMPARE(rig.storedToken(), std::nullopt);
        // The raw channel line is compared here, including the leading word that events() cuts
        // off.
        QCOMPARE(_log->channel.last(), QStringLiteral("800 auth.logout_remote_failed code=kernel_api.unknown"));
    }

    void autoLoginIsStoredAtOnce()
    {
        Rig& rig = *_rig;
        rig.start();
        QVERIFY(rig.controller.autoLogin());
        QSignalSpy changed(&rig.controller, &AuthController::autoLoginChanged);
        // setProperty() returns true only for a declared property that can be written; a misspelt
        // name would create a dynamic property and return false. The check thus covers the binding
        // by name as well as the value.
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
        // The call goes by name, as from a view, and invokeMethod() returns false unless the
        // method is known to the meta-object system with exactly these argument types. It only
        // starts the login, so the result has to be awaited through loginFinished.
        QVERIFY(QMetaObject::invokeMethod(&rig.controller, "requestLogin", Q_ARG(QString, "ada@example.com"),
            Q_ARG(QString, rig.password("pw-7")), Q_ARG(bool, true), Q_ARG(bool, false)));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        // The state is exposed to views as a number, so it is compared with the enum value cast to
        // int.
        QCOMPARE(rig.controller.property("state").toInt(), int(AuthStateKind::signedIn));
        QCOMPARE(rig.controller.property("displayName").toString(), QStringLiteral("Ada"));
        QCOMPARE(rig.controller.property("signedIn").toBool(), true);

        QSignalSpy loggedOut(&rig.controller, &AuthController::logoutFinished);
        rig.routes["/v1/auth/logout"] = [](const Request&) { return jsonReply(200, Json::object()); };
        rig.controller.requestLogout();
        // The signal marks the end of the whole sign-out, so it is awaited before the property is
        // read.
        QTRY_COMPARE(loggedOut.size(), 1);
        QCOMPARE(rig.controller.property("signedIn").toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestAuthControllerSignIn)
#include "tst_auth_controller_signin.moc"
