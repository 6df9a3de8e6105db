/*
 * Drives an AuthController from outside and checks what it leaves behind: its state, the saved
 * refresh token, the timer's next shot, the requests the server saw and the lines logged. A
 * typical test saves a token or signs in, scripts the server's replies by path, then starts the
 * controller or asks for a refresh. Replies arrive through the event loop, so results are read
 * after waitForTask() or inside a QTRY_ macro. Where two operations must overlap, the secret
 * backend holds its reads or writes back until the test releases them. Timer shots are fired by
 * hand, except in the test of the real QtOneShotTimer.
 */
#include "auth_controller_rig.h"

// Restoring a saved sign-in at start-up, the refresh schedule and what each refresh
// outcome does.
class TestAuthController : public AuthControllerFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each row of a
    // data-driven one, so a row never sees the tokens, routes or log lines of the row before it.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // ---- start-up --------------------------------------------------------------

    void restoreWithAutoLoginOffMakesNoRequest()
    {
        Rig& rig = *_rig;
        // The preference has to be written before start(), because the restore decides from it
        // whether to look for a token at all.
        rig.session.writeAutoLogin(false);
        rig.secrets->entries.insert(kTokenKey, "rt-kept");
        QVERIFY(rig.controller.booting());

        rig.start();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QVERIFY(!rig.controller.autoLogin());
        QCOMPARE(rig.server.requests().size(), 0);
        // Zero reads shows that the token was not even looked up. The token itself stays, so
        // switching auto-login on again can still use it.
        QCOMPARE(rig.secrets->reads, 0);
        QCOMPARE(rig.storedToken(), std::optional<QString>("rt-kept"));
    }

    void restoreWithoutStoredTokenSignsOut()
    {
        Rig& rig = *_rig;
        rig.start();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        // Having nothing saved is settled locally: without a refresh token there is nothing to
        // send, so the server is not contacted.
        QCOMPARE(rig.server.requests().size(), 0);
    }

    void restoreRefreshesAndAsksWhoWeAre()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        QString fresh;
        // The handler runs when the request arrives and keeps the token it issues, so the checks
        // below can compare the controller's token with exactly the one the server sent.
        rig.routes["/v1/auth/refresh"] = [&](const Request&) {
            fresh = rig.accessToken();
            return rig.refreshReply(3600, fresh);
        };
        rig.routes["/v1/auth/me"] = [](const Request&) { return jsonReply(200, identityJson()); };
        // The spy is attached before start(), or the one change from booting to not booting would
        // be missed.
        QSignalSpy booting(&rig.controller, &AuthController::bootingChanged);

        rig.start();
        // A single state change: a restore goes straight to signedIn and does not pass through
        // refreshing, as a refresh of a live session does.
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
        // The identity request has to carry the new access token, although the controller is not
        // yet in the signedIn state that will hold it.
        QCOMPARE(me[0].headers.value("authorization"), "Bearer " + fresh.toUtf8());
        // The refresh reply brought a new refresh token, and that one must replace the one just
        // used. Keeping the old one would make the next start send a token that has already been
        // exchanged.
        QVERIFY(rig.storedToken() != std::optional<QString>("rt-stored"));
        // The refresh is due 60 s ahead of expiry: 3600 s - 60 s = 3540 s.
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(3540s));
        QCOMPARE(events(), QStringList({ "auth.refresh_ok" }));
    }

    void restoreFallsBackToTokenClaims()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(); };
        // With the identity request failing, the claims inside the access token are the remaining
        // source. accessToken() puts sub, tid and role there, which become id, tenantId and role.
        rig.routes["/v1/auth/me"] = [](const Request&) { return envelope(503, "unavailable", "down"); };

        rig.start();
        const Identity identity = std::get<SignedIn>(rig.controller.state()).identity;
        QCOMPARE(identity.id, QStringLiteral("u1"));
        QCOMPARE(identity.tenantId, QStringLiteral("t1"));
        QCOMPARE(identity.role, QStringLiteral("tenant_admin"));
        QCOMPARE(identity.email, QString());
        // The claims carry no email, name or slug, and the three come out differently: the email
        // is an empty string, the display name is a present but empty string, and the slug has no
        // value.
        QCOMPARE(identity.displayName, std::optional<QString>(QString()));
        QCOMPARE(identity.tenantSlug, std::nullopt);
    }

    void restoreRejectedSignsOutAndForgetsToken()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-revoked");
        rig.routes["/v1/auth/refresh"] = [](const Request&) { return envelope(401, "auth.refresh_invalid", "Session expired"); };

        // Both signedOut entries in kinds come from this one start: the first from the rejected
        // refresh, the second from the restore that follows it. A listener therefore has to cope
        // with the same kind twice in a row.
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
        // This access token is not a JWT, and the identity request fails as well, so neither
        // source can tell who the user is.
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(3600, QStringLiteral("opaque-access-secret")); };
        rig.routes["/v1/auth/me"] = [](const Request&) { return envelope(500, "boom", "boom"); };

        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        // The caller and the state get different words for the same failure: the outcome names the
        // failed identity fetch, the signed-out reason names the token that could not be parsed.
        QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { "boot_identity_fetch_failed" }));
        QCOMPARE(rig.controller.state(), AuthState(SignedOut { QStringLiteral("jwt_parse_failed") }));
        // The server accepted the refresh, yet nothing of it is kept: a session without an
        // identity is given up entirely, saved token included.
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(rig.controller.currentToken(), std::nullopt);
    }

    // A signed-out controller that finds a token (the retry after a race at start-up)
    // signs in with the fetched identity.
    void refreshFromSignedOutSignsIn()
    {
        Rig& rig = *_rig;
        // Auto-login off lets start() end signed out without reading the secrets. The token is put
        // in place only afterwards, so the later sign-in can come from nothing but the explicit
        // refresh.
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
        // The expected delay is the larger of the lifetime less 60 s and half the lifetime, but at
        // least 5 s and at most kMaxRefreshDelay. For 3600 s that is max(3540, 1800) = 3540 s; for
        // 61 s it is max(1, 30.5) = 30.5 s; for 5 s both values, -55 and 2.5, fall below the floor
        // of 5 s.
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
        // The row above is chosen to sit just past 32 bits: 4'295'028 s less 60 s is 4'294'968'000
        // ms, which is 704 more than 2^32, so cutting it to 32 bits would leave a wait of 704 ms.
        // This row cannot even be turned into milliseconds, since multiplying it by 1000 overflows
        // 64 bits.
        QTest::newRow("largest integer") << std::numeric_limits<qint64>::max() << AuthController::kMaxRefreshDelay;
    }
    void refreshIsScheduledAheadOfExpiry()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(std::chrono::milliseconds, delay);
        Rig& rig = *_rig;
        // signIn() empties kinds at its end, so the list compared at the bottom holds only what
        // the refreshes did.
        rig.signIn(expiresIn);
        QVERIFY(rig.timer->isActive());
        QCOMPARE(rig.timer->lastDelay(), delay);

        // When the timer fires, the token is refreshed and the next shot follows the
        // new expiry: with the same lifetime, the same wait again.
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(expiresIn); };
        for (int round = 1; round <= 2; ++round) {
            // Token texts differ even when their claims agree, because accessToken() numbers each
            // one. Comparing with the old text is therefore enough to see that the refresh has
            // landed.
            const QString before = *rig.controller.currentToken();
            rig.timer->fire();
            // The request reaching the server does not mean the client has handled the reply, so
            // the token change is awaited separately before the timer is looked at.
            QTRY_COMPARE(rig.requestsTo("/v1/auth/refresh").size(), round);
            QTRY_VERIFY(*rig.controller.currentToken() != before);
            // Signing in made the first start and each round adds one, so there are 2 after round
            // 1 and 3 after round 2. A larger count would mean that one refresh had scheduled two
            // shots.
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
        // The 5 ms shot is replaced before the event loop runs, so it has no chance to fire first.
        // The 30 ms wait after the second shot gives a leftover first one, or a repeat of the
        // second, time to show up.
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
        // 60 days are 5'184'000'000 ms, while an int ends at 2'147'483'647. The timer has to stay
        // active through the wait, not merely keep quiet.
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
        // A 401 normally ends the session, but this code is the exception: it is treated as
        // passing, and the token saved meanwhile is kept for the retry.
        QTest::newRow("rotation race") << 401 << QByteArray(R"({"error":{"code":"refresh_rotation_race","message":"raced"}})") << "refresh_rotation_race";
        // For a refresh, a code beginning with "auth." does not make a rejection by itself; with
        // status 429 the session goes on.
        QTest::newRow("auth code, other status") << 429 << QByteArray(R"({"error":{"code":"auth.slow_down","message":"later"}})") << "auth.slow_down";
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":{"code":"internal","message":"oops"}})") << "internal";
        // The status says success but the reply lacks the refresh token and the lifetime. It
        // counts as a passing failure and is logged under the client's own code, as the body has
        // none.
        QTest::newRow("malformed success") << 200 << QByteArray(R"({"access_token":"x"})") << "kernel_api.unknown";
    }
    void transientFailureKeepsSessionAndRetriesInFiveSeconds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        Rig& rig = *_rig;
        rig.signIn();
        // The state is compared as a whole, so the access token and the identity must both come
        // through the failed refresh unchanged, not just the kind.
        const AuthState before = rig.controller.state();
        const auto stored = rig.storedToken();
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return Reply { status, body, "application/json", false, {} }; };

        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(outcome, RefreshOutcome(RefreshTransientError {}));
        // The controller shows refreshing while it asks and then returns to signedIn by itself; no
        // signedOut may appear in between, or the views would leave the session.
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::refreshing, AuthStateKind::signedIn }));
        QCOMPARE(rig.controller.state(), before);
        QCOMPARE(rig.storedToken(), stored);
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(5s));
        // Only the last event is compared, because the sign-in has logged one before it.
        QCOMPARE(events().last(), QStringLiteral("auth.refresh_error code=") + code);
    }

    // Start-up without the server: the saved sign-in stays, the failure is shown, and
    // the restore is tried again (at once on request) until the server answers.
    void unreachableServerAtStartUpKeepsTheSavedSignIn()
    {
        Rig& rig = *_rig;
        // The token is saved for the unreachable address, not for the rig's own server. It is
        // therefore read back by address through the store, since storedToken() looks only at the
        // plain key.
        const QString down = rig.startWithTheServerDown();
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.controller.restoreError(), QStringLiteral("Can't reach the server. Check your connection."));
        // The server has not ended anything here, so the notice stays empty and the problem is
        // reported by restoreError() alone.
        QCOMPARE(rig.controller.signedOutNotice(), QString());
        QVERIFY(rig.timer->isActive());
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(5s));
        QCOMPARE(waitForTask(rig.tokens.readRefreshToken(down)), std::optional<QString>("rt-stored"));

        // This starts the second attempt without the timer having fired. It fails too, so two
        // equal events are logged and the wait doubles from 5 s to 10 s.
        rig.controller.retryRestore();
        QTRY_COMPARE(events().size(), 2);
        QCOMPARE(events(), QStringList(2, "auth.refresh_error code=kernel_api.unknown"));
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(10s));

        // Switching auto-login off ends the wait.
        rig.controller.setAutoLogin(false);
        // Both the pending retry and the error shown for it must go, but not the token: the user
        // gave up on automatic sign-in, not on the saved sign-in.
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
        // The first call starts attempt two and the second finds it running. Only two events
        // follow, so the second call starts nothing of its own and is remembered until the attempt
        // fails, which then schedules a delay of 0.
        rig.controller.retryRestore();
        QTRY_COMPARE(events().size(), 2);
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(0));
        // Once asked for is once: the retry after that waits again.
        rig.timer->fire();
        QTRY_COMPARE(events().size(), 3);
        // The attempt that was followed by a delay of 0 still counted as a failure. The waits
        // would have been 5, 10 and 20 s; the second was replaced, and the third is 20 s, not 10
        // s.
        QCOMPARE(rig.timer->lastDelay(), std::chrono::milliseconds(20s));
    }

    void restoreRetriesWithGrowingDelayUntilTheServerAnswers()
    {
        Rig& rig = *_rig;
        rig.secrets->entries.insert(kTokenKey, "rt-stored");
        // start() uses up one failure and the loop below five, so the seventh request is the first
        // to succeed.
        int failuresLeft = 6;
        rig.routes["/v1/auth/refresh"] = [&](const Request&) {
            return failuresLeft-- > 0 ? envelope(503, "unavailable", "down") : rig.refreshReply();
        };
        rig.routes["/v1/auth/me"] = [](const Request&) { return jsonReply(200, identityJson()); };
        rig.start();
        QCOMPARE(rig.controller.restoreError(), QStringLiteral("Something went wrong on the server. Try again."));
        for (int i = 0; i < 5; ++i) {
            rig.timer->fire();
            // Attempt i + 2 must reach the server, and its failure must also have armed the timer
            // again, before the next fire(). Otherwise the loop would fire a shot that is not
            // there yet.
            QTRY_COMPARE(rig.requestsTo("/v1/auth/refresh").size(), i + 2);
            QTRY_COMPARE(rig.timer->starts.size(), size_t(i + 2));
        }
        using ms = std::chrono::milliseconds;
        // The wait doubles with each failure up to a cap of 60 s: 5, 10, 20, 40, then 60 instead
        // of 80, and 60 again.
        QCOMPARE(rig.timer->starts, std::vector<ms>({ ms(5s), ms(10s), ms(20s), ms(40s), ms(60s), ms(60s) }));
        QCOMPARE(rig.controller.stateKind(), AuthStateKind::signedOut);

        rig.timer->fire();
        QTRY_COMPARE(rig.controller.stateKind(), AuthStateKind::signedIn);
        QCOMPARE(rig.controller.identityEmail(), QStringLiteral("ada@example.com"));
        QCOMPARE(rig.controller.restoreError(), QString());
        // The same timer now carries the ordinary refresh schedule: the success replaces the
        // growing retry delay with 3600 s - 60 s.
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
        // One rejection is told in three ways: the outcome carries the HTTP status,
        // signedOutReason() the server's message, and the log line the server's code.
        QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { QStringLiteral("http_") + QString::number(status) }));
        QCOMPARE(rig.kinds, QList<AuthStateKind>({ AuthStateKind::refreshing, AuthStateKind::signedOut }));
        QCOMPARE(rig.controller.signedOutReason(), QStringLiteral("Please sign in again"));
        QCOMPARE(rig.storedToken(), std::nullopt);
        QCOMPARE(events().last(), QStringLiteral("auth.refresh_rejected code=refresh_revoked"));

        // The HTTP client no longer sends the old token.
        rig.routes["/v1/sessions"] = [](const Request&) { return jsonReply(200, Json::object()); };
        // Only the request matters here. The headers the server recorded show whether the client
        // still attaches a token after the sign-out.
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
        // Codes without a sentence of their own share this general one, so an unfamiliar code
        // still gives the user a notice in the chosen language.
        QTest::newRow("other") << false << "auth.invalid_refresh_token" << "You have been signed out. Please sign in again.";
        QTest::newRow("other zh") << true << "auth.invalid_refresh_token" << "您已退出登录，请重新登录。";
    }
    void rejectedRefreshTellsWhy()
    {
        QFETCH(bool, zh);
        QFETCH(QString, code);
        QFETCH(QString, notice);
        Rig& rig = *_rig;
        // The controller asks for the texts through a callback that reads this pointer, so setting
        // it after the rig is built still takes effect.
        rig.l10n = zh ? &AppLocalizations::chinese() : &AppLocalizations::english();
        rig.signIn();
        QCOMPARE(rig.controller.signedOutNotice(), QString());
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return envelope(401, code, "The server's own words"); };
        // Created after the sign-in, so the one change it counts is the notice appearing.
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
        // The saved token vanishes while the session is live, as if something else had removed it.
        rig.secrets->entries.clear();
        const RefreshOutcome outcome = waitForTask(rig.controller.refreshAccessToken());
        QCOMPARE(outcome, RefreshOutcome(RefreshAuthRejected { "no_refresh_token" }));
        // The outcome is a rejection, yet the session stays, because the access token in hand was
        // not refused by anyone. The token is looked up before the state turns to refreshing, so
        // kinds stays empty too.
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
            // Only the token from the refresh is accepted, and none before it has been issued. A
            // retry that still sent the old token would get a second 401 and fail the test.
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
        // One read, although both requests have met their 401: the second has joined the refresh
        // already waiting on that read.
        QCOMPARE(rig.secrets->reads, readsBefore + 1);
        rig.secrets->release();

        QVERIFY(waitForTask(std::move(first)).contains("items"));
        QVERIFY(waitForTask(std::move(second)).contains("items"));
        QCOMPARE(rig.requestsTo("/v1/auth/refresh").size(), 1);
        // Each of the two GETs is sent twice, once with the old token and once with the new one.
        QCOMPARE(rig.requestsTo("/v1/sessions").size(), 4);
        QCOMPARE(rig.controller.currentToken(), fresh);
    }

    void concurrentCallersGetTheSameOutcome()
    {
        Rig& rig = *_rig;
        rig.signIn();
        rig.routes["/v1/auth/refresh"] = [&](const Request&) { return rig.refreshReply(); };
        // Both calls are made before either is waited for. Waiting on the first would let it
        // finish, and the second would then start a refresh of its own, as the end of this test
        // shows.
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
        // Counted after signIn(), which itself writes a token; the next write is then the one made
        // by the refresh.
        const int writesBefore = rig.secrets->writes;
        rig.secrets->holdWrites = true;
        auto refresh = rig.controller.refreshAccessToken();
        QTRY_COMPARE(rig.secrets->writes, writesBefore + 1); // the new token is being stored
        // The logout runs to its end while the refresh is stuck in its write, so the refresh
        // resumes into a session that no longer exists.
        waitForTask(rig.controller.logout());
        rig.secrets->release();

        // The server did grant the refresh, but the outcome is the one for a missing token, so a
        // caller waiting on it does not go on as if signed in.
        QCOMPARE(waitForTask(std::move(refresh)), RefreshOutcome(RefreshAuthRejected { "no_refresh_token" }));
        QCOMPARE(rig.controller.state(), AuthState(SignedOut {}));
        QCOMPARE(rig.controller.currentToken(), std::nullopt);
        QCOMPARE(rig.storedToken(), std::nullopt);
        // A completed refresh schedules the next one. An active timer here would mean that the
        // overtaken refresh had still done so.
        QVERIFY(!rig.timer->isActive());
    }
};

// The sockets, the timers and the awaited tasks need an event loop but no window, so this main
// creates a QCoreApplication. The moc output is included below it because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
