/*
 * Runs the kernel HTTP client against a scripted local server and checks both ends: what the
 * caller gets back and what the server recorded. A typical test builds a server from a handler
 * lambda, gives its base URL and a token getter to a client, and passes the client's coroutine to
 * run(), which turns a thrown exception into an ordinary value. as() then narrows that exception
 * to the kind the test expects. The server has to exist before requests are aimed at it, because
 * its URL comes from the running instance. Tests share no state, and a function ending in _data
 * supplies the rows for the test of the same name.
 */
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QCoroTask>
#include <QtTest>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;

namespace {

// Runs a request to completion and hands back either its value or the exception it threw.
template <class T>
std::pair<std::optional<T>, std::exception_ptr> run(QCoro::Task<T> task)
{
    // The two halves exclude each other: success leaves the exception pointer null, and a throw
    // leaves the optional empty. A test can therefore branch on either one.
    try {
        return { waitForTask(std::move(task)), nullptr };
    } catch (...) {
        return { std::nullopt, std::current_exception() };
    }
}

// There is no value to pair with here, so a null pointer alone means success. As a non-template,
// this overload wins for Task<void>; the template would need std::optional<void>, which is
// ill-formed.
std::exception_ptr run(QCoro::Task<void> task)
{
    try {
        waitForTask(std::move(task));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

// Rethrowing is the portable way to see the type inside an exception_ptr. A match is copied into
// `keep` and the result points into that copy, so `keep` must outlive every use of the pointer. A
// class derived from E matches too, but the copy holds only its E part. Any other type gives null,
// which the callers test with QVERIFY.
template <class E>
const E* as(const std::exception_ptr& p, std::unique_ptr<std::exception>& keep)
{
    try {
        std::rethrow_exception(p);
    } catch (const E& e) {
        // E must be copyable and derive from std::exception. `keep` has the base type so that one
        // declaration serves every E, hence the cast back on the way out.
        keep = std::make_unique<E>(e);
        return static_cast<const E*>(keep.get());
    } catch (...) {
    }
    return nullptr;
}

// The fields are filled by position. The false is the switch that withheldResponseHeadTimesOut
// turns on to hold the response head back, and the last pair of braces is an empty list of extra
// headers.
Reply jsonReply(int status, const QByteArray& body) { return Reply { status, body, "application/json", false, {} }; }

} // namespace

// Each slot makes its own server, so recorded requests count from zero and the order of tests does
// not matter. QVERIFY and QCOMPARE return from the slot on failure, so a check that guards a
// dereference has to stand before it.
class TestKernelApiHttpClient : public QObject {
    Q_OBJECT

private slots:
    // The handler looks only at the token. "stale" earns a 401, the callback runs and yields
    // "fresh", and the same path is sent again and gets the 200.
    void refreshesOnceAndRetriesWithNewToken()
    {
        int calls = 0;
        MiniHttpServer server([&](const Request& r) {
            ++calls;
            if (r.headers.value("authorization") == "Bearer fresh")
                return jsonReply(200, R"({"items":[]})");
            return jsonReply(401, R"({"error":{"code":"token_expired","message":"expired"}})");
        });
        // The getter keeps answering "stale", so a retry with "fresh" can only have taken the
        // token from the callback's result.
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("stale"); });
        int refreshes = 0;
        client.registerRefreshCallback([&]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return QStringLiteral("fresh");
        });

        auto [value, error] = run(client.getJson(QStringLiteral("/v1/sessions")));
        // This comes first because `value` is empty after a failure and the next line dereferences
        // it.
        QVERIFY(!error);
        QVERIFY(value->contains("items"));
        QCOMPARE(refreshes, 1);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[0].headers.value("authorization"), QByteArray("Bearer stale"));
        QCOMPARE(server.requests()[1].headers.value("authorization"), QByteArray("Bearer fresh"));
        QCOMPARE(server.requests()[1].path, QByteArray("/v1/sessions"));
    }

    // The retry is answered with 401 as well, so a client without a bound would go round forever.
    // The sequence must stop after request, refresh, request, and end in an AuthException with the
    // server's message.
    void secondUnauthorizedIsNotRefreshedAgain()
    {
        MiniHttpServer server([](const Request&) { return jsonReply(401, R"({"error":{"code":"token_expired","message":"still expired"}})"); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("t"); });
        int refreshes = 0;
        client.registerRefreshCallback([&]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return QStringLiteral("t2");
        });
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/sessions")));
        std::unique_ptr<std::exception> keep;
        auto* e = as<AuthException>(error, keep);
        QVERIFY(e);
        QCOMPARE(e->message(), QStringLiteral("still expired"));
        QCOMPARE(e->statusCode(), 401);
        // One refresh for two requests: a second refresh would mean that the retry's own 401 had
        // set off the cycle again.
        QCOMPARE(refreshes, 1);
        QCOMPARE(server.requests().size(), 2);
    }

    // When the callback yields no token there is nothing to retry with. The caller then gets the
    // error of the 401 itself, not one about the refresh, and the server sees a single request.
    void failedRefreshSurfacesFirstResponse()
    {
        MiniHttpServer server([](const Request&) { return jsonReply(401, R"({"error":{"code":"token_expired","message":"first"}})"); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        client.registerRefreshCallback([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/sessions")));
        std::unique_ptr<std::exception> keep;
        auto* e = as<AuthException>(error, keep);
        QVERIFY(e);
        QCOMPARE(e->message(), QStringLiteral("first"));
        QCOMPARE(server.requests().size(), 1);
        // The getter had no token to give, so the header is left out altogether and not sent with
        // an empty value.
        QVERIFY(!server.requests()[0].headers.contains("authorization"));
    }

    // Two separate reasons not to refresh: the path, for a 401 from the /v1/auth/ routes listed,
    // and the status, for a 403 on the route where a 401 does lead to a refresh in the first test.
    void authPathsAndForbiddenAreNeverRefreshed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("401 on login") << "/v1/auth/login" << 401;
        QTest::newRow("401 on me") << "/v1/auth/me" << 401;
        QTest::newRow("403 elsewhere") << "/v1/sessions" << 403;
    }
    // The callback would succeed if it were called, so a wrong refresh shows twice: the counter
    // would read 1 and the server would hold a second request.
    void authPathsAndForbiddenAreNeverRefreshed()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        MiniHttpServer server([&](const Request&) { return jsonReply(status, R"({"error":{"code":"denied","message":"no"}})"); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("t"); });
        int refreshes = 0;
        client.registerRefreshCallback([&]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return QStringLiteral("t2");
        });
        auto [value, error] = run(client.postJson(path, Json { { "email", "a@b.c" } }));
        std::unique_ptr<std::exception> keep;
        QVERIFY(as<AuthException>(error, keep));
        QCOMPARE(refreshes, 0);
        QCOMPARE(server.requests().size(), 1);
    }

    // The expected text has the shape Class(code: message) [HTTP status]. When the body gives no
    // usable error envelope, the code becomes kernel_api.unknown and the message is made from the
    // status, as in "HTTP 500".
    void statusesMapToExceptionKinds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // An AuthException is not confined to 401 and 403: here a 422 that carries the code
        // auth.locked becomes one, while the 400 and 409 rows stay plain client errors.
        QTest::newRow("422 auth code") << 422 << QByteArray(R"({"error":{"code":"auth.locked","message":"Locked"}})")
                                       << "AuthException" << "AuthException(auth.locked: Locked) [HTTP 422]";
        // Two envelope shapes are read: nested, with code and message inside `error`, and flat as
        // here, where `error` is itself the code and the message sits beside it.
        QTest::newRow("409 flat envelope") << 409 << QByteArray(R"({"error":"email_already_registered","message":"Taken","details":{}})")
                                           << "ClientErrorException" << "ClientErrorException(email_already_registered: Taken) [HTTP 409]";
        QTest::newRow("500 empty body") << 500 << QByteArray() << "ServerErrorException"
                                        << "ServerErrorException(kernel_api.unknown: HTTP 500) [HTTP 500]";
        // One field of the wrong type discards the whole envelope. The code "x" and the message
        // "m" are well formed, yet neither reaches the exception.
        QTest::newRow("400 bad retryable type") << 400 << QByteArray(R"({"error":{"code":"x","message":"m","retryable":"yes"}})")
                                                << "ClientErrorException" << "ClientErrorException(kernel_api.unknown: HTTP 400) [HTTP 400]";
        QTest::newRow("lone surrogate escape in the message")
            << 422 << QByteArray(R"({"error":{"code":"auth.locked","message":"Locked \ud83c"}})") << "AuthException"
            << QString::fromUtf8("AuthException(auth.locked: Locked \xEF\xBF\xBD) [HTTP 422]");
        // The reply is still labelled application/json, so the client finds out only by parsing.
        // The status alone then picks the exception class.
        QTest::newRow("502 not json") << 502 << QByteArray("<html>bad gateway</html>") << "ServerErrorException"
                                      << "ServerErrorException(kernel_api.unknown: HTTP 502) [HTTP 502]";
    }
    void statusesMapToExceptionKinds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        MiniHttpServer server([&](const Request&) { return jsonReply(status, body); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/me/usage")));
        // Rethrowing a null exception_ptr is undefined, so an unexpected success has to stop the
        // test here.
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const KernelApiException& e) {
            // The handler catches the common base class, so the concrete kind is told by
            // className(), and one test body serves all rows.
            QCOMPARE(e.className(), kind);
            QCOMPARE(e.toString(), text);
            QCOMPARE(e.statusCode(), status);
        }
    }

    void successBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected"); // dumped JSON, or the ContractException message
        // An empty 200 body reads as an empty object, so a caller gets a value and not a parse
        // error.
        QTest::newRow("empty body") << QByteArray() << QByteArray("application/json") << "{}";
        // An array is valid JSON of the wrong kind. Its message therefore lacks the "got:" part
        // that bodies failing to decode or parse have.
        QTest::newRow("array body") << QByteArray("[]") << QByteArray("application/json") << "expected JSON object body";
        QTest::newRow("utf-8 default") << QByteArray("{\"n\":\"\xe4\xbd\xa0\"}") << QByteArray("application/json") << "{\"n\":\"你\"}";
        // The byte E9 is é in ISO-8859-1 but an unfinished sequence in UTF-8, so this row passes
        // only if the charset parameter is honoured.
        QTest::newRow("latin-1 charset") << QByteArray("{\"n\":\"caf\xe9\"}") << QByteArray("application/json; charset=ISO-8859-1") << "{\"n\":\"café\"}";
        // JSON is UTF-8 unless a charset says otherwise, whatever the media type.
        QTest::newRow("no content type is utf-8") << QByteArray("{\"n\":\"\xe4\xb8\xad\xe6\x96\x87 \xe2\x80\x93 \xc3\xbc \xe2\x9c\x93\"}") << QByteArray()
                                                  << "{\"n\":\"中文 – ü ✓\"}";
        // The literal is cut into pieces because a C++ hex escape swallows every hex digit after
        // it: \xb6 followed directly by d would be read as one longer escape.
        QTest::newRow("text/plain without charset is utf-8") << QByteArray("{\"n\":\"\xc3\xbc" "n\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9\"}")
                                                             << QByteArray("text/plain") << "{\"n\":\"ünïcödé\"}";
        // The same byte as in the latin-1 row. Without a charset the client refuses it and does
        // not guess at another encoding.
        QTest::newRow("latin-1 byte without charset is bad utf-8") << QByteArray("{\"n\":\"\xe9\"}") << QByteArray()
                                                                   << "expected JSON object, got: invalid UTF-8 in response body";
        QTest::newRow("integer kept apart from fraction") << QByteArray(R"({"a":1,"b":1.0})") << QByteArray("application/json") << R"({"a":1,"b":1.0})";
        // A server that slices strings by UTF-16 code units may write half a character.
        QTest::newRow("lone surrogate escapes") << QByteArray(R"({"title":"Notes \ud83c","x":"\udf89\ud83c\udf89"})")
                                                << QByteArray("application/json")
                                                << QString::fromUtf8("{\"title\":\"Notes \xEF\xBF\xBD\",\"x\":\"\xEF\xBF\xBD🎉\"}");
        // Refused before it becomes a value that writing or copying would recurse over.
        QTest::newRow("field nested 100,000 deep")
            << QByteArray(R"({"items":[{"sessionId":"s","x":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}]}"
            << QByteArray("application/json") << "expected JSON object, got: nested deeper than 256 levels";
        // Builds 256 nested objects, the deepest value still accepted. Each opening brace is
        // replaced by {"a": and the inserted text is not searched again; with 2 in place of 256
        // the result would be {"a":{"a":1}}. It has no spaces, so the dump must equal the input.
        const QByteArray atLimit = QByteArray(256, '{').replace("{", R"({"a":)") + "1" + QByteArray(256, '}');
        QTest::newRow("nested to the limit") << atLimit << QByteArray("application/json") << QString::fromLatin1(atLimit);
        QTest::newRow("bad utf-8") << QByteArray("{\"n\":\"\xff\"}") << QByteArray("application/json; charset=utf-8")
                                   << "expected JSON object, got: invalid UTF-8 in response body";
    }
    // The Reply is spelled out here because jsonReply fixes the content type, which these rows
    // vary.
    void successBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        MiniHttpServer server([&](const Request&) { return Reply { 200, body, contentType, false, {} }; });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/auth/me")));
        // One column holds both outcomes, yet a wrong outcome still fails: the dumps begin with a
        // brace and the error messages do not.
        if (value) {
            QCOMPARE(QString::fromStdString(value->dump()), expected);
        } else {
            std::unique_ptr<std::exception> keep;
            auto* e = as<ContractException>(error, keep);
            QVERIFY(e);
            QCOMPARE(e->message(), expected);
        }
    }

    // The object breaks off after the colon. Only the start of the message is compared, so the
    // parser's own wording after it may change.
    void malformedJsonIsContractError()
    {
        MiniHttpServer server([](const Request&) { return jsonReply(200, "{\"a\":"); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/me/usage")));
        std::unique_ptr<std::exception> keep;
        auto* e = as<ContractException>(error, keep);
        QVERIFY(e);
        QVERIFY(e->message().startsWith(QStringLiteral("expected JSON object, got: ")));
    }

    void requestHeadersAndBody()
    {
        MiniHttpServer server([](const Request&) { return jsonReply(200, "{}"); });
        // An empty string is a different case from no token at all, and both must leave the
        // Authorization header out.
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(""); });
        auto [value, error] = run(client.patchJson(QStringLiteral("/v1/me"), Json { { "display_name", "Ana" }, { "a", 1 } }));
        QVERIFY(!error);
        const Request& r = server.requests().at(0);
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
        QVERIFY(!r.headers.contains("authorization")); // an empty token sends no header
        // display_name stands before a, so the body keeps the order in which members were written;
        // sorted keys would put a first.
        QCOMPARE(r.body, QByteArray(R"({"display_name":"Ana","a":1})"));

        // The getter still returns an empty string, so "Bearer abc" on the next request shows that
        // a token set on a live client takes precedence over it.
        client.setAccessToken(QStringLiteral("abc"));
        run(client.deletePath(QStringLiteral("/v1/me")));
        QCOMPARE(server.requests().at(1).method, QByteArray("DELETE"));
        QCOMPARE(server.requests().at(1).headers.value("authorization"), QByteArray("Bearer abc"));
    }

    // The server accepts the request but holds the response head back, so the request timeout is
    // the one thing that can end the wait.
    void withheldResponseHeadTimesOut()
    {
        MiniHttpServer server([](const Request&) { return Reply { 200, {}, {}, true, {} }; });
        KernelApiConfig config(server.baseUrl());
        config.setRequestTimeoutForTesting(std::chrono::milliseconds(300));
        KernelApiHttpClient client(config, [] { return std::optional<QString>(); });
        QElapsedTimer timer;
        timer.start();
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/sessions")));
        std::unique_ptr<std::exception> keep;
        auto* e = as<TimeoutException>(error, keep);
        QVERIFY(e);
        QCOMPARE(e->message(), QStringLiteral("request timed out"));
        // A loose bound on purpose: far above the 300 ms limit, to allow for a busy machine, but
        // below the 15000 ms default, so a client that ignored the override would fail here.
        QVERIFY(timer.elapsed() < 5000);
    }

    void refusedConnectionIsNetworkError()
    {
        quint16 port;
        {
            // Listening on port 0 lets the system pick a free port. The probe closes at the end of
            // this block, so nothing is listening there when the client connects.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        KernelApiHttpClient client(KernelApiConfig(QStringLiteral("http://127.0.0.1:%1").arg(port)),
            [] { return std::optional<QString>(); });
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/sessions")));
        std::unique_ptr<std::exception> keep;
        auto* e = as<NetworkException>(error, keep);
        QVERIFY(e);
        QVERIFY(!e->message().isEmpty());
        // No response arrived, so the exception has no status to report.
        QVERIFY(!e->statusCode());
    }

    // The client starts out with a URL that leads elsewhere. A request recorded by this server
    // shows that the replacement applies to calls made after setBaseUrl().
    void baseUrlCanBeReplaced()
    {
        MiniHttpServer server([](const Request&) { return jsonReply(200, R"({"ok":true})"); });
        KernelApiHttpClient client(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")), [] { return std::optional<QString>(); });
        client.setBaseUrl(server.baseUrl());
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/auth/me")));
        QVERIFY(!error);
        QCOMPARE(server.requests().size(), 1);
    }
};

// Gives the tests a QCoreApplication, whose event loop the sockets and coroutines need, without
// requiring a display. The .moc include has to follow because a Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestKernelApiHttpClient)
#include "tst_kernel_api_http_client.moc"
