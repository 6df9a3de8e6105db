// The account routes (profile, password, usage, deletion) and user administration with its
// access checks across two roles and two tenants.
#include "kernel_test_client.h"
#include "support/kernel_process.h"

#include <QDateTime>
#include <QtTest>

// Lets a Json travel in a QVariant, which the Json columns of passwordChangeFailures and
// adminCreateFailures need.
Q_DECLARE_METATYPE(Json)

class TestKernelAccountAdmin : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    // Has no usable base address until initTestCase has started the kernel and passed its URL on.
    KernelHttp _http;

    // A fresh tenant with its administrator and one user.
    struct Tenant {
        TestAccount admin;
        TestAccount user;
    };
    // Signs up two accounts under one new slug. The first is expected to become tenant_admin and
    // the second a plain user; usersCannotAdminister checks both roles, so the order of the two
    // sign-ups matters.
    Tenant _newTenant()
    {
        // Gives slugs such as t-1-<milliseconds>: the counter separates two tenants made in the
        // same millisecond, the time separates one run from the next.
        const Json slug { { "tenant_slug", toStd(QStringLiteral("t-") + QString::number(++_tenants) + QLatin1Char('-')
                                               + QString::number(QDateTime::currentMSecsSinceEpoch())) } };
        // A braced initialiser is evaluated left to right, so the administrator's sign-up is
        // finished before the member's begins.
        Tenant t { signUp(_http, uniqueEmail(QStringLiteral("admin")), QStringLiteral("correct horse"), slug),
            signUp(_http, uniqueEmail(QStringLiteral("member")), QStringLiteral("correct horse"), slug) };
        return t;
    }
    // Also numbers the e-mail address in sqlMetacharactersAreStoredAsData, so a value may be used
    // up without a tenant being made.
    int _tenants = 0;

private slots:
    void initTestCase()
    {
        // When this fails, QtTest runs none of the test functions, so they may take a running
        // kernel for granted. The URL is read after the start.
        QVERIFY2(_kernel.start(), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    void profileUpdate()
    {
        TestAccount me = signUp(_http, uniqueEmail());
        HttpResult r = _http.patch(QStringLiteral("/v1/me"), Json { { "display_name", "  Bea  " } }, me.accessToken);
        QCOMPARE(r.status, 200);
        // The spaces around the name are trimmed before it is stored, and the second request below
        // shows that the trimmed form was kept and not just echoed.
        QCOMPARE(json::string(r.body, "display_name"), std::optional<QString>(QStringLiteral("Bea")));
        QCOMPARE(json::string(r.body, "id"), std::optional<QString>(me.id));
        QCOMPARE(json::string(_http.get(QStringLiteral("/v1/auth/me"), me.accessToken).body, "display_name"),
            std::optional<QString>(QStringLiteral("Bea")));

        // An explicit null removes the name, and the reply then leaves the key out instead of
        // holding null. Leaving the key out of the request is an error, as the "missing" row of
        // profileUpdateFailures shows.
        r = _http.patch(QStringLiteral("/v1/me"), Json { { "display_name", nullptr } }, me.accessToken);
        QCOMPARE(r.status, 200);
        QVERIFY(!r.body.contains("display_name"));
    }

    // The rows separate two kinds of refusal: 400 when the field is missing or of the wrong type,
    // 422 when it is a string whose value is not accepted.
    void profileUpdateFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("missing") << QByteArray("{}") << 400 << "invalid_request";
        QTest::newRow("number") << QByteArray(R"({"display_name":3})") << 400 << "invalid_request";
        // Shows that 101 characters are too many; the row does not pin the length at which refusal
        // begins.
        QTest::newRow("too long") << (QByteArray(R"({"display_name":")") + QByteArray(101, 'x') + "\"}") << 422 << "invalid_display_name";
    }

    void profileUpdateFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        TestAccount me = signUp(_http, uniqueEmail());
        // Sends the row's bytes as the body as they stand, with the method given by name.
        const HttpResult r = _http.send("PATCH", QStringLiteral("/v1/me"), body, me.accessToken);
        QCOMPARE(r.status, status);
        QCOMPARE(r.errorCode(), code);
    }

    // The new password is a Json column so that a row can send a number in its place. The rows
    // with "correct horse" rely on that being the password signUp uses when none is given, so
    // their refusal is about the new password and not the current one.
    void passwordChangeFailures_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<Json>("newPassword");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong current") << "not my password" << Json("a good new one") << 422 << "password_mismatch";
        QTest::newRow("weak new") << "correct horse" << Json("short") << 422 << "weak_password";
        QTest::newRow("new not a string") << "correct horse" << Json(12345678) << 400 << "invalid_request";
    }

    // Each row signs up its own account, so no row depends on the password state another one left.
    void passwordChangeFailures()
    {
        QFETCH(QString, current);
        QFETCH(Json, newPassword);
        QFETCH(int, status);
        QFETCH(QString, code);
        TestAccount me = signUp(_http, uniqueEmail());
        const HttpResult r = _http.post(QStringLiteral("/v1/me/password"),
            Json { { "current_password", toStd(current) }, { "new_password", newPassword } }, me.accessToken);
        QCOMPARE(r.status, status);
        QCOMPARE(r.errorCode(), code);
        // Nothing changed: the sign-in lives on.
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), me.accessToken).status, 200);
    }

    // Sets up two sign-ins of one account, changes the password through the first and expects both
    // to end, for access tokens and for the refresh token alike. A new login is then needed, and
    // it takes the new password.
    void passwordChangeEndsEverySignIn()
    {
        TestAccount phone = signUp(_http, uniqueEmail());
        TestAccount laptop = phone;
        // Logging in on the copy leaves the tokens held in phone as they were, so the account now
        // has a sign-in from the sign-up and one from this login.
        QCOMPARE(logIn(_http, laptop).status, 200);
        const HttpResult r = _http.post(QStringLiteral("/v1/me/password"),
            Json { { "current_password", "correct horse" }, { "new_password", "battery staple" } }, phone.accessToken);
        QCOMPARE(r.status, 200);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), phone.accessToken).status, 401);
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), laptop.accessToken).status, 401);
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", toStd(laptop.refreshToken) } }).status, 401);
        // Must come before phone.password is changed below: it shows that the old password is
        // refused, and the login after it that the new one works.
        QCOMPARE(logIn(_http, phone).status, 401);
        phone.password = QStringLiteral("battery staple");
        QCOMPARE(logIn(_http, phone).status, 200);
    }

    // A new account has used nothing, yet both buckets must be present with a limit above zero and
    // a reset time at the next UTC boundary.
    void usageHasDayAndMonthBuckets()
    {
        TestAccount me = signUp(_http, uniqueEmail());
        const HttpResult r = _http.get(QStringLiteral("/v1/me/usage"), me.accessToken);
        QCOMPARE(r.status, 200);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime nextMidnight(now.date().addDays(1), QTime(0, 0), Qt::UTC);
        // Goes back to the first of the month before adding one, so the result is the first of the
        // next month: 15 December gives 1 December and then 1 January of the following year.
        const QDateTime nextMonth(QDate(now.date().year(), now.date().month(), 1).addMonths(1), QTime(0, 0), Qt::UTC);
        for (const char* bucket : { "day", "month" }) {
            const Json& b = r.body[bucket];
            QCOMPARE(json::integer(b, "used"), std::optional<qint64>(0));
            // A missing limit reads as 0 and so fails here as well.
            QVERIFY(json::integer(b, "limit").value_or(0) > 0);
            const QDateTime reset = QDateTime::fromString(json::string(b, "reset_at").value_or(QString()), Qt::ISODateWithMs);
            QVERIFY(reset.isValid());
            // Both sides are compared in UTC. On the last day of a month the two expected times
            // are the same.
            QCOMPARE(reset.toUTC(), QString::fromLatin1(bucket) == QLatin1String("day") ? nextMidnight : nextMonth);
        }
    }

    void signedOutCallsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("me") << QByteArray("GET") << "/v1/auth/me";
        QTest::newRow("usage") << QByteArray("GET") << "/v1/me/usage";
        QTest::newRow("profile") << QByteArray("PATCH") << "/v1/me";
        QTest::newRow("delete me") << QByteArray("DELETE") << "/v1/me";
        QTest::newRow("sessions") << QByteArray("GET") << "/v1/sessions";
        QTest::newRow("admin list") << QByteArray("GET") << "/v1/admin/identities";
    }

    // No token is passed, and the same "{}" body goes with every method. For PATCH /v1/me that
    // body earns a signed-in user 400, so the 401 expected here shows that the token is checked
    // before the body.
    void signedOutCallsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        const HttpResult r = _http.send(method, path, "{}");
        QCOMPARE(r.status, 401);
        QCOMPARE(r.errorCode(), QStringLiteral("auth.missing_token"));
    }

    // ADMIN and SELF in a path stand for ids that exist only once the test function has made its
    // tenant. The rows cover reading, creating, deleting, taking over the administrator's password
    // and raising one's own role.
    void usersCannotAdminister_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("list") << QByteArray("GET") << "/v1/admin/identities" << QByteArray();
        QTest::newRow("create") << QByteArray("POST") << "/v1/admin/identities"
                                << QByteArray(R"({"email":"new@example.test","initial_password":"correct horse","role":"user"})");
        QTest::newRow("delete") << QByteArray("DELETE") << "/v1/admin/identities/ADMIN" << QByteArray();
        QTest::newRow("password") << QByteArray("POST") << "/v1/admin/identities/ADMIN/password"
                                  << QByteArray(R"({"new_password":"taken over"})");
        QTest::newRow("role") << QByteArray("POST") << "/v1/admin/identities/SELF/role" << QByteArray(R"({"role":"tenant_admin"})");
    }

    void usersCannotAdminister()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        const Tenant t = _newTenant();
        QCOMPARE(t.user.role, QStringLiteral("user"));
        // The replacement is case-sensitive, which leaves the lower-case "admin" in /v1/admin/
        // alone. With the row "delete", /v1/admin/identities/ADMIN becomes the same path ending in
        // the administrator's id.
        path.replace(QStringLiteral("ADMIN"), t.admin.id).replace(QStringLiteral("SELF"), t.user.id);
        const HttpResult r = _http.send(method, path, body, t.user.accessToken);
        QCOMPARE(r.status, 403);
        QCOMPARE(r.errorCode(), QStringLiteral("forbidden"));
        // The administrator is unchanged and can still sign in with the old password.
        TestAccount admin = t.admin;
        // Would fail if the "delete" or "password" row had taken effect in spite of the 403. The
        // role is compared after this login.
        QCOMPARE(logIn(_http, admin).status, 200);
        QCOMPARE(admin.role, QStringLiteral("tenant_admin"));
    }

    // One long walk whose steps build on each other: the list is checked while the tenant holds
    // three identities, the password is reset before the user logs in, and the promotion is tried
    // with that user before the deletions at the end remove the accounts.
    void adminManagesOwnTenantOnly()
    {
        const Tenant mine = _newTenant();
        const Tenant theirs = _newTenant();
        const QString token = mine.admin.accessToken;

        HttpResult created = _http.post(QStringLiteral("/v1/admin/identities"),
            Json { { "email", toStd(uniqueEmail(QStringLiteral("created"))) }, { "initial_password", "first password" },
                { "display_name", "Cleo" }, { "role", "user" } },
            token);
        QCOMPARE(created.status, 201);
        const QString createdId = *json::string(created.body, "id");
        QCOMPARE(json::string(created.body, "tenant_id"), std::optional<QString>(mine.admin.tenantId));
        QCOMPARE(json::string(created.body, "display_name"), std::optional<QString>(QStringLiteral("Cleo")));
        QVERIFY(json::string(created.body, "created_at").has_value());
        // Nobody has signed in to this account yet, so the key is left out instead of being null.
        QVERIFY(!created.body.contains("last_login_at"));

        // The list holds this tenant's three identities and nobody else's.
        const HttpResult list = _http.get(QStringLiteral("/v1/admin/identities"), token);
        QCOMPARE(list.status, 200);
        QStringList ids;
        for (const Json& row : list.body["identities"])
            ids << *json::string(row, "id");
        // Both id lists are sorted because the order of the rows is no part of what is checked.
        ids.sort();
        QStringList expected { mine.admin.id, mine.user.id, createdId };
        expected.sort();
        QCOMPARE(ids, expected);

        // Another tenant's identities do not exist for this administrator.
        QCOMPARE(_http.del(QStringLiteral("/v1/admin/identities/") + theirs.user.id, token).status, 404);
        // The reply is 404 and not the 403 a plain user gets. The same role change succeeds below
        // for a user of the own tenant, so it is the tenant that makes the difference here.
        QCOMPARE(_http.post(QStringLiteral("/v1/admin/identities/") + theirs.user.id + QStringLiteral("/role"),
                     Json { { "role", "tenant_admin" } }, token).status, 404);
        QCOMPARE(_http.post(QStringLiteral("/v1/admin/identities/") + theirs.user.id + QStringLiteral("/password"),
                     Json { { "new_password", "taken over!" } }, token).status, 404);

        // Not on oneself.
        HttpResult self = _http.post(QStringLiteral("/v1/admin/identities/") + mine.admin.id + QStringLiteral("/role"),
            Json { { "role", "user" } }, token);
        // A caller without the role gets 403 too, so the error code is what tells this rule from
        // "forbidden".
        QCOMPARE(self.status, 403);
        QCOMPARE(self.errorCode(), QStringLiteral("cannot_change_own_role"));
        self = _http.del(QStringLiteral("/v1/admin/identities/") + mine.admin.id, token);
        QCOMPARE(self.status, 403);
        QCOMPARE(self.errorCode(), QStringLiteral("cannot_delete_self"));

        // Reset a password: the user signs in with the new one.
        QCOMPARE(_http.post(QStringLiteral("/v1/admin/identities/") + mine.user.id + QStringLiteral("/password"),
                     Json { { "new_password", "reset by admin" } }, token).status, 200);
        TestAccount user = mine.user;
        // The password still held in the copy is the old one, so this login must fail before the
        // new one is tried.
        QCOMPARE(logIn(_http, user).status, 401);
        user.password = QStringLiteral("reset by admin");
        QCOMPARE(logIn(_http, user).status, 200);

        // Promote: the kernel's stored role decides, even for a token issued before the change.
        const HttpResult promoted = _http.post(QStringLiteral("/v1/admin/identities/") + mine.user.id + QStringLiteral("/role"),
            Json { { "role", "tenant_admin" } }, token);
        QCOMPARE(promoted.status, 200);
        QCOMPARE(json::string(promoted.body, "role"), std::optional<QString>(QStringLiteral("tenant_admin")));
        // The same request from a plain user gives 403 in usersCannotAdminister.
        QCOMPARE(_http.get(QStringLiteral("/v1/admin/identities"), user.accessToken).status, 200);

        // Delete: the account and its sign-ins are gone.
        QCOMPARE(_http.del(QStringLiteral("/v1/admin/identities/") + createdId, token).status, 200);
        // Deleting an id a second time is not reported as success: once gone, it is as unknown as
        // one that never existed.
        QCOMPARE(_http.del(QStringLiteral("/v1/admin/identities/") + createdId, token).status, 404);
        // This identity is a tenant_admin by now, so an administrator may delete another one of
        // the same tenant, though not itself.
        QCOMPARE(_http.del(QStringLiteral("/v1/admin/identities/") + mine.user.id, token).status, 200);
        // This token was accepted for the list request above, so it is the deletion that ends it.
        QCOMPARE(_http.get(QStringLiteral("/v1/auth/me"), user.accessToken).status, 401);
        QCOMPARE(logIn(_http, user).status, 401);
    }

    // Text that would change a statement built by pasting strings together is stored
    // and given back exactly, and the tables are intact afterwards.
    void sqlMetacharactersAreStoredAsData_data()
    {
        QTest::addColumn<QString>("text");
        // The quote would end a string literal and let the rest run as a statement of its own.
        QTest::newRow("quote and drop") << QStringLiteral("Robert'); DROP TABLE identities;--");
        QTest::newRow("always true") << QStringLiteral("x' OR '1'='1");
        QTest::newRow("double quotes") << QStringLiteral("\"; DELETE FROM sessions; --");
        // Percent sign, underscore and backslash have a meaning in LIKE patterns, so this row
        // would show them being escaped or dropped on the way.
        QTest::newRow("like wildcards") << QStringLiteral("100%_done\\ 'n' \"q\"");
        QTest::newRow("comment and tab") << QStringLiteral("a/*b*/c -- d\te");
    }
    // Sends the text in by three routes, creation by an administrator, a profile change and a
    // sign-up, and compares what comes back exactly. The logins at the end show that the accounts
    // still work.
    void sqlMetacharactersAreStoredAsData()
    {
        QFETCH(QString, text);
        const Tenant tenant = _newTenant();
        const QString token = tenant.admin.accessToken;

        // An e-mail address may itself hold a quote.
        const QString email = QStringLiteral("o'hara+") + QString::number(++_tenants) + QStringLiteral("@example.com");
        HttpResult created = _http.post(QStringLiteral("/v1/admin/identities"),
            Json { { "email", toStd(email) }, { "initial_password", "first password" }, { "display_name", toStd(text) },
                { "role", "user" } },
            token);
        QCOMPARE(created.status, 201);
        QCOMPARE(json::string(created.body, "display_name"), std::optional<QString>(text));
        QCOMPARE(json::string(created.body, "email"), std::optional<QString>(email));

        HttpResult r = _http.patch(QStringLiteral("/v1/me"), Json { { "display_name", toStd(text) } }, tenant.user.accessToken);
        QCOMPARE(r.status, 200);
        QCOMPARE(json::string(r.body, "display_name"), std::optional<QString>(text));

        // This sign-up names no tenant_slug, and the count of three below does not include it.
        TestAccount hostile = signUp(_http, uniqueEmail(QStringLiteral("hostile")), QStringLiteral("correct horse"),
            Json { { "display_name", toStd(text) } });
        QVERIFY(!hostile.id.isEmpty());
        QCOMPARE(json::string(_http.get(QStringLiteral("/v1/auth/me"), hostile.accessToken).body, "display_name"),
            std::optional<QString>(text));

        // The tenant still holds exactly its three identities, and they can all sign in.
        const HttpResult list = _http.get(QStringLiteral("/v1/admin/identities"), token);
        QCOMPARE(list.status, 200);
        // The three are the administrator, the member and the account created above. The cast is
        // there because QCOMPARE wants the same type on both sides.
        QCOMPARE(list.body["identities"].size(), size_t(3));
        // The account came from the administrator's route and not from signUp, so it is put
        // together here from the e-mail and password that were sent.
        TestAccount createdAccount { email, QStringLiteral("first password") };
        QCOMPARE(logIn(_http, createdAccount).status, 200);
        TestAccount admin = tenant.admin;
        QCOMPARE(logIn(_http, admin).status, 200);
    }

    // Each row spoils one field of an otherwise acceptable request. TAKEN is replaced in the test
    // function by the address of an existing user, which is not known when the rows are built.
    void adminCreateFailures_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("weak password") << Json { { "email", "weak@example.test" }, { "initial_password", "short" }, { "role", "user" } }
                                       << 422 << "weak_password";
        QTest::newRow("unknown role") << Json { { "email", "role@example.test" }, { "initial_password", "correct horse" }, { "role", "super_admin" } }
                                      << 422 << "invalid_role";
        QTest::newRow("bad email") << Json { { "email", "nope" }, { "initial_password", "correct horse" }, { "role", "user" } }
                                   << 422 << "invalid_email";
        QTest::newRow("password missing") << Json { { "email", "pw@example.test" }, { "role", "user" } } << 400 << "invalid_request";
        QTest::newRow("taken email") << Json { { "email", "TAKEN" }, { "initial_password", "correct horse" }, { "role", "user" } }
                                     << 409 << "email_already_registered";
    }

    void adminCreateFailures()
    {
        QFETCH(Json, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const Tenant t = _newTenant();
        // All five rows carry an email. That matters because operator[] on a Json that is not
        // const adds a null for a missing key, which would change the request being tested.
        if (body["email"] == "TAKEN")
            body["email"] = toStd(t.user.email);
        const HttpResult r = _http.post(QStringLiteral("/v1/admin/identities"), body, t.admin.accessToken);
        QCOMPARE(r.status, status);
        QCOMPARE(r.errorCode(), code);
    }

    // The kernel's stop is a check as well, so a failure to stop counts as a failed test.
    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

// Builds a main with a QCoreApplication, so there is an event loop but no need for a display. The
// moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKernelAccountAdmin)
#include "tst_kernel_account_admin.moc"
