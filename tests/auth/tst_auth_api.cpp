/*
 * Drives AuthApi over HTTP against a local server and checks what goes out and what comes back.
 * The table test makes one call per row and compares the method, path and body with exact bytes;
 * the other two read an identity and a reply of the wrong shape. Calls are coroutines, so
 * waitForTask runs them to the end before the server's notes are read.
 */
#include "auth/data/auth_api.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QtTest>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;

namespace {
// Complete enough for both login and signup, which read the same reply shape here.
const QByteArray kLoginReply
    = R"({"access_token":"a1","refresh_token":"r1","expires_in":3600,"identity":{"id":"u1","email":"a@b.c","role":"user","tenant_id":"t1"}})";
Reply ok(const QByteArray& body) { return Reply { 200, body, "application/json", false, {} }; }
}

class TestAuthApi : public QObject {
    Q_OBJECT

private slots:
    void requestBodies_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // The spaces around pw must arrive untouched; a trimmed password would be a different one.
        QTest::newRow("login") << "login" << QByteArray("/v1/auth/login") << QByteArray(R"({"email":"a@b.c","password":" pw "})");
        QTest::newRow("login with restore") << "login-restore" << QByteArray("/v1/auth/login") << QByteArray(R"({"email":"a@b.c","password":" pw ","restore":true})");
        // The comparison is byte for byte, so the order of the fields counts as well: email,
        // password, then the optional one.
        QTest::newRow("signup with name") << "signup-named" << QByteArray("/v1/auth/signup") << QByteArray(R"({"email":"a@b.c","password":" pw ","display_name":"Ada"})");
        // An empty name and no name lead to the same body, with display_name left out rather than
        // sent empty.
        QTest::newRow("signup empty name") << "signup-empty" << QByteArray("/v1/auth/signup") << QByteArray(R"({"email":"a@b.c","password":" pw "})");
        QTest::newRow("signup no name") << "signup-none" << QByteArray("/v1/auth/signup") << QByteArray(R"({"email":"a@b.c","password":" pw "})");
        QTest::newRow("refresh") << "refresh" << QByteArray("/v1/auth/refresh") << QByteArray(R"({"refresh_token":"r0"})");
        QTest::newRow("logout") << "logout" << QByteArray("/v1/auth/logout") << QByteArray();
        QTest::newRow("logout with refresh token") << "logout-token" << QByteArray("/v1/auth/logout") << QByteArray(R"({"refresh_token":"r0"})");
    }
    void requestBodies()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        // Replies are chosen by path, since a refresh reply without an identity and an empty
        // logout reply are to be accepted too.
        MiniHttpServer server([](const Request& r) {
            if (r.path == "/v1/auth/refresh")
                return ok(R"({"access_token":"a2","refresh_token":"r2","expires_in":60})");
            if (r.path == "/v1/auth/logout")
                return ok("");
            return ok(kLoginReply);
        });
        KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        AuthApi api(http);
        if (call == "login")
            QCOMPARE(waitForTask(api.login("a@b.c", " pw ")).identity.id, QStringLiteral("u1"));
        else if (call == "login-restore")
            waitForTask(api.login("a@b.c", " pw ", true));
        else if (call == "signup-named")
            waitForTask(api.signup(QStringLiteral("Ada"), "a@b.c", " pw "));
        else if (call == "signup-empty")
            waitForTask(api.signup(QString(), "a@b.c", " pw "));
        else if (call == "signup-none")
            waitForTask(api.signup(std::nullopt, "a@b.c", " pw "));
        else if (call == "refresh")
            QCOMPARE(waitForTask(api.refresh("r0")).refreshToken, QStringLiteral("r2"));
        else if (call == "logout-token")
            waitForTask(api.logout(QStringLiteral("r0")));
        else
            waitForTask(api.logout());

        // Exactly one request: a silent second try would show up here.
        QCOMPARE(server.requests().size(), 1);
        const Request& r = server.requests()[0];
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, path);
        QCOMPARE(r.body, body);
    }

    void fetchMeReadsTheReplyAsIdentity()
    {
        // tenant_slug is optional; kLoginReply leaves it out, this reply has it.
        MiniHttpServer server([](const Request&) { return ok(R"({"id":"u9","email":"z@y.x","role":"super_admin","tenant_id":"t9","tenant_slug":"acme"})"); });
        KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("tok"); });
        // The temporary AuthApi lives until the end of the whole expression, so it is still there
        // while waitForTask runs the call.
        const Identity me = waitForTask(AuthApi(http).fetchMe());
        QCOMPARE(me.id, QStringLiteral("u9"));
        QCOMPARE(me.tenantSlug, std::optional<QString>("acme"));
        QCOMPARE(server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(server.requests()[0].path, QByteArray("/v1/auth/me"));
    }

    void malformedReplyIsContractError()
    {
        // The three fields are present, but expires_in is text instead of a number, which counts
        // as missing.
        MiniHttpServer server([](const Request&) { return ok(R"({"access_token":"a","refresh_token":"r","expires_in":"soon"})"); });
        KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        AuthApi api(http);
        try {
            waitForTask(api.refresh("r0"));
            // Reached when refresh accepts the reply, which must fail the test.
            QFAIL("expected a contract error");
        } catch (const ContractException& e) {
            QCOMPARE(e.message(), QStringLiteral("refresh response missing required fields"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAuthApi)
#include "tst_auth_api.moc"
