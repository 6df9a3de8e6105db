// The HTTP client against servers that answer slowly, redirect, or present a
// certificate this machine does not trust.
#include "core/json/json.h"
#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/kernel_api/tls_trust.h"
#include "core/logging/orvane_logger.h"
#include "support/kernel_process.h"
#include "support/mini_http_server.h"
#include "support/test_certificate.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;
using namespace std::chrono_literals;

namespace {

// The request's value, or the exception it ended with.
std::pair<std::optional<Json>, std::exception_ptr> run(QCoro::Task<Json> task)
{
    // A failure comes back as a pointer and not a throw, so a test can go on to inspect the
    // server's recorded requests after it.
    try {
        return { waitForTask(std::move(task)), nullptr };
    } catch (...) {
        return { std::nullopt, std::current_exception() };
    }
}

// The class name and message of a kernel exception, or empty when there was none.
QPair<QString, QString> describe(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so success is answered before the try, with
    // two empty strings.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const KernelApiException& e) {
        // Handlers are tried in order, so the specific one stands before std::exception, which
        // would otherwise be able to take a kernel error and lose its class name.
        return { e.className(), e.message() };
    } catch (const std::exception& e) {
        // The label "other" matches no expected kind, while what() still puts the real cause into
        // the failure output.
        return { QStringLiteral("other"), QString::fromUtf8(e.what()) };
    }
}

// The default body suits handlers whose answer matters only for having arrived; tests that read a
// member pass their own.
Reply ok(const QByteArray& body = R"({"ok":true})") { return Reply { 200, body, "application/json", false, {} }; }

// `location` goes out exactly as given, so a caller can test a bare path as well as an absolute
// URL. The status and the body handling are left to the client under test.
Reply redirect(int status, const QByteArray& location, bool keepAlive = false)
{
    Reply r { status, {}, {}, false, { { "Location", location } } };
    // Set by name because the braces above fill only the leading fields. With the default of
    // false, each redirect is answered without keeping the connection open.
    r.keepAlive = keepAlive;
    return r;
}

} // namespace

// Each fault is judged from two sides: the kind and message that describe() draws from the
// exception, and the requests the server recorded, which show whether anything was sent twice or
// sent at all.
class TestKernelApiHttpFaults : public QObject {
    Q_OBJECT

private slots:
    // The head limit alone never ends a body that arrives one byte at a time.
    void wholeResponseIsBounded_data()
    {
        QTest::addColumn<int>("byteIntervalMs");
        QTest::addColumn<int>("wholeLimitMs");
        QTest::addColumn<bool>("timesOut");
        // The body is 26 bytes long. At 300 ms a byte it needs nearly 8 seconds and the 800 ms
        // limit cuts it off; at 20 ms a byte it needs about half a second, well within 10 seconds.
        QTest::newRow("trickle past the limit") << 300 << 800 << true;
        QTest::newRow("slow body within the limit") << 20 << 10000 << false;
    }
    void wholeResponseIsBounded()
    {
        QFETCH(int, byteIntervalMs);
        QFETCH(int, wholeLimitMs);
        QFETCH(bool, timesOut);
        MiniHttpServer server([&](const Request&) {
            Reply r = ok(R"({"items":[],"note":"slow"})");
            r.trickleIntervalMs = byteIntervalMs;
            return r;
        });
        KernelApiConfig config(server.baseUrl());
        config.setResponseTimeoutForTesting(std::chrono::milliseconds(wholeLimitMs));
        QCOMPARE(config.requestTimeout(), 15000ms); // the head limit stays as it is
        KernelApiHttpClient client(config, [] { return std::optional<QString>(); });
        QElapsedTimer clock;
        clock.start();
        auto [value, error] = run(client.getJson(QStringLiteral("/v1/sessions")));
        if (timesOut) {
            QCOMPARE(describe(error), qMakePair(QStringLiteral("TimeoutException"), QStringLiteral("request timed out")));
            // The slack allows for a busy machine. The sum, 3800 ms, is still less than half of
            // what the full body would take, so a client that waited for the end would fail here.
            QVERIFY2(clock.elapsed() < wholeLimitMs + 3000, qPrintable(QString::number(clock.elapsed())));
        } else {
            // A failure prints the exception's message, and returning here keeps the next line
            // from dereferencing an empty value.
            QVERIFY2(!error, qPrintable(describe(error).second));
            QCOMPARE(json::string(*value, "note"), std::optional<QString>("slow"));
        }
    }

    // Nothing is sent to this URL. A fresh config is asked for its default, which the test above
    // replaces with its own limits.
    void theWholeLimitIsAMinute() { QCOMPARE(KernelApiConfig(QStringLiteral("http://x")).responseTimeout(), 60000ms); }

    // Redirects within the server's origin are followed by the client itself, each
    // request sent once; a redirected sign-in that ends in a 200 is a success.
    void sameOriginRedirects_data()
    {
        // `followedWith` is the method expected on the second request. 307 and 308 keep the method
        // and the body, 303 turns a POST into a GET, and a GET stays a GET under 301 and 302.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("absoluteLocation");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<QByteArray>("followedWith");
        QTest::newRow("POST 307") << QByteArray("POST") << 307 << false << false << QByteArray("POST");
        QTest::newRow("POST 308") << QByteArray("POST") << 308 << false << false << QByteArray("POST");
        QTest::newRow("POST 307, connection kept open") << QByteArray("POST") << 307 << false << true << QByteArray("POST");
        QTest::newRow("POST 308, connection kept open") << QByteArray("POST") << 308 << false << true << QByteArray("POST");
        QTest::newRow("POST 307 absolute") << QByteArray("POST") << 307 << true << false << QByteArray("POST");
        QTest::newRow("POST 303 becomes GET") << QByteArray("POST") << 303 << false << false << QByteArray("GET");
        QTest::newRow("GET 302") << QByteArray("GET") << 302 << false << false << QByteArray("GET");
        QTest::newRow("GET 301") << QByteArray("GET") << 301 << false << false << QByteArray("GET");
    }
    void sameOriginRedirects()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, absoluteLocation);
        QFETCH(bool, keepAlive);
        QFETCH(QByteArray, followedWith);
        // This handler only fills the place. The redirect target may need the server's own URL,
        // which is known once the server exists, so the real handler is set afterwards and before
        // the first request.
        MiniHttpServer server([](const Request&) { return ok(); });
        const QByteArray target = (absoluteLocation ? server.baseUrl().toUtf8() : QByteArray()) + "/api/v1/auth/login";
        server.setHandler([&](const Request& r) {
            // The whole path is compared because the target ends in the same text: a test on the
            // ending would also match /api/v1/auth/login and redirect it to itself.
            if (r.path == "/v1/auth/login")
                return redirect(status, target, keepAlive);
            Reply answer = ok(R"({"access_token":"a"})");
            // Both answers get the same setting, so in the kept-open rows the connection may stay
            // up after the redirect and after the final reply.
            answer.keepAlive = keepAlive;
            return answer;
        });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("tok"); });
        // Repeated: the fault this guards against struck at random.
        for (int round = 0; round < 10; ++round) {
            // The server's record grows over all ten rounds, so each round looks only at the
            // requests added since this point.
            const qsizetype before = server.requests().size();
            auto [value, error] = run(method == "POST"
                    ? client.postJson(QStringLiteral("/v1/auth/login"), Json { { "email", "a@b.c" } })
                    : client.getJson(QStringLiteral("/v1/auth/login")));
            QVERIFY2(!error, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(describe(error).second)));
            QCOMPARE(json::string(*value, "access_token"), std::optional<QString>("a"));
            const QList<Request> sent = server.requests().mid(before);
            // Exactly the original and the followed request. A request that was quietly sent again
            // would appear as a third entry.
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent[0].method, method);
            QCOMPARE(sent[1].method, followedWith);
            QCOMPARE(sent[1].path, QByteArray("/api/v1/auth/login"));
            // Only the origin decides whether the token travels along. Here the target shares it,
            // while the next test covers a target that does not.
            QCOMPARE(sent[1].headers.value("authorization"), QByteArray("Bearer tok"));
            // A followed POST must carry the first request's body byte for byte; a request that
            // goes on as GET must carry none.
            QCOMPARE(sent[1].body, followedWith == "POST" ? sent[0].body : QByteArray());
        }
    }

    // The bearer token, passwords and refresh tokens stay with the server's origin.
    void crossOriginRedirectsAreRefused_data()
    {
        // The rows mix statuses that keep a body with ones that drop it, because the refusal must
        // not depend on either: even a GET without a body would take the token along.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::newRow("GET 302") << QByteArray("GET") << 302;
        QTest::newRow("GET 307") << QByteArray("GET") << 307;
        QTest::newRow("POST 308") << QByteArray("POST") << 308;
        QTest::newRow("POST 303") << QByteArray("POST") << 303;
    }
    void crossOriginRedirectsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        // Both servers are alive at once, so they listen on different ports, and a different port
        // alone makes a different origin.
        MiniHttpServer other([](const Request&) { return ok(); });
        MiniHttpServer server([&](const Request&) { return redirect(status, other.baseUrl().toUtf8() + "/v1/sessions"); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("secret-token"); });
        auto [value, error] = run(method == "POST" ? client.postJson(QStringLiteral("/v1/auth/refresh"), Json { { "refresh_token", "r" } })
                                                   : client.getJson(QStringLiteral("/v1/sessions")));
        const auto [kind, message] = describe(error);
        QCOMPARE(kind, QStringLiteral("ContractException"));
        // The message names the other server's origin but not the path /v1/sessions that the
        // Location header also had.
        QCOMPARE(message, QStringLiteral("the server redirected the request to another origin (%1); it was not followed").arg(other.baseUrl()));
        // A stray request would arrive through the event loop, so the loop runs a little longer
        // before the two counts are taken as final.
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(other.requests().isEmpty());
    }

    // 301 and 302 would turn a POST into a GET without its body.
    void bodyDroppingRedirectIsRefused()
    {
        // The target would answer 200, so a client that followed with an empty GET would report
        // success. The single recorded request shows that the refusal comes before anything more
        // is sent.
        MiniHttpServer server([](const Request& r) {
            return r.path == "/v1/auth/login" ? redirect(302, "/api/v1/auth/login") : ok();
        });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        auto [value, error] = run(client.postJson(QStringLiteral("/v1/auth/login"), Json { { "email", "a@b.c" } }));
        QCOMPARE(describe(error).first, QStringLiteral("ContractException"));
        QVERIFY(describe(error).second.contains(QStringLiteral("only 307 and 308 keep it")));
        QCOMPARE(server.requests().size(), 1);
    }

    // /a and /b point at each other. The first request and five followed redirects make six
    // requests, and the redirect in the sixth answer ends the call.
    void redirectLoopEnds()
    {
        // A 307 within the same origin is neither a body-dropping nor a cross-origin redirect, so
        // the limit on their number is the only rule that can stop it.
        MiniHttpServer server([](const Request& r) { return redirect(307, r.path == "/a" ? "/b" : "/a"); });
        KernelApiHttpClient client(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        auto [value, error] = run(client.getJson(QStringLiteral("/a")));
        QCOMPARE(describe(error), qMakePair(QStringLiteral("ContractException"), QStringLiteral("the server redirected the request more than 5 times")));
        QCOMPARE(server.requests().size(), 6);
    }

    // A kernel on TLS whose certificate this process does not trust: the user reads
    // that, not "can't reach the server", and the log names the TLS error.
    void untrustedCertificateIsNamed()
    {
        // Declared first so that it is destroyed last: the certificate and key files lie in it
        // while the kernel process is running.
        QTemporaryDir dir;
        const TestCertificate tls = makeLoopbackCertificate(dir.path());
        // A missing tool skips the test, while any other trouble in making the certificate fails
        // it at the check below.
        if (tls.opensslMissing)
            QSKIP("openssl is needed to make a test certificate");
        QVERIFY2(tls.error.isEmpty(), qPrintable(tls.error));
        KernelProcess kernel;
        QVERIFY2(kernel.start({ QStringLiteral("--tls-cert"), tls.certPath, QStringLiteral("--tls-key"), tls.keyPath }),
            qPrintable(kernel.error()));

        QStringList logged;
        // The root logger outlives this test and the lambda refers to the local list, so the
        // stream must be reset before the list goes away. No check stands between setting and
        // resetting it, because a failing one would return with the lambda still installed.
        OrvaneLogger::root().setErrorStream([&](const QString& line) { logged << line; });
        // This call must come before addTrustedCaFile(): that function is given no client, so what
        // it adds is not tied to one, and the test does not take it back.
        KernelApiHttpClient untrusting(KernelApiConfig(kernel.url().toString()), [] { return std::optional<QString>(); });
        auto [value, error] = run(untrusting.getJson(QStringLiteral("/v1/auth/me")));
        OrvaneLogger::root().setErrorStream(nullptr);

        QCOMPARE(describe(error).first, QStringLiteral("CertificateException"));
        // The same exception is worded in two languages, so the text comes from the localization
        // passed in and not from the exception.
        QCOMPARE(humanizeKernelError(error, &AppLocalizations::english()), QStringLiteral("The server's certificate is not trusted."));
        QCOMPARE(humanizeKernelError(error, &AppLocalizations::chinese()), QStringLiteral("服务器的证书不受信任。"));
        // A single line also shows that one failed request is not logged once for each step it
        // passes through.
        QCOMPARE(logged.size(), 1);
        // Only the start is compared, because the list of TLS errors after it is worded by the TLS
        // library.
        QVERIFY2(logged[0].startsWith(QStringLiteral("[WARN] kernel_api.tls_error host=127.0.0.1 errors=")), qPrintable(logged[0]));

        // Trusting its authority is all it takes: the same kernel then answers.
        QVERIFY(addTrustedCaFile(tls.certPath).isEmpty());
        // The second client differs from the first in nothing but its time of creation, so the
        // changed result is due to the added authority.
        KernelApiHttpClient trusting(KernelApiConfig(kernel.url().toString()), [] { return std::optional<QString>(); });
        auto [value2, error2] = run(trusting.getJson(QStringLiteral("/v1/auth/me")));
        QCOMPARE(describe(error2).first, QStringLiteral("AuthException")); // an answer over TLS: no token
    }
};

QTEST_GUILESS_MAIN(TestKernelApiHttpFaults)
#include "tst_kernel_api_http_faults.moc"
