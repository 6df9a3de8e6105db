/*
 * Checks the small building blocks of the kernel API client: base addresses, request paths, error
 * bodies, exception texts and the messages shown to people. They meet in the error path, where an
 * error body becomes an envelope, an exception carries that envelope, and the exception is turned
 * into an English or Chinese sentence. All of it runs on fixed input, without a server.
 */
#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_exception.h"

#include <QtTest>

class TestKernelApiBasics : public QObject {
    Q_OBJECT

private slots:
    void config()
    {
        // Only one slash is removed per call, so "//" at the end leaves "/".
        QCOMPARE(KernelApiConfig::_trimTrailingSlash("https://a.example//"), QStringLiteral("https://a.example/"));
        QCOMPARE(KernelApiConfig::_trimTrailingSlash("https://a.example"), QStringLiteral("https://a.example"));
        // Just the scheme changes, https to wss and http to ws; host and port are kept.
        QCOMPARE(KernelApiConfig("https://a.example:7443").toWebSocketBase(), QStringLiteral("wss://a.example:7443"));
        QCOMPARE(KernelApiConfig("http://127.0.0.1:9").toWebSocketBase(), QStringLiteral("ws://127.0.0.1:9"));
        // The scheme is matched by case, so an upper-case one comes back unchanged.
        QCOMPARE(KernelApiConfig("HTTPS://a.example").toWebSocketBase(), QStringLiteral("HTTPS://a.example"));

        const KernelApiConfig build = KernelApiConfig::fromBuild();
        // The address depends on the build, so only its form is checked: https, and no slash at
        // the end.
        QVERIFY(build.baseUrl().startsWith("https://"));
        QVERIFY(!build.baseUrl().endsWith('/'));
        const KernelApiConfig copy = build.copyWith("http://x/");
        QCOMPARE(copy.baseUrl(), QStringLiteral("http://x/")); // not trimmed
        // Only the address was passed to copyWith; the copy must still have these timings.
        QCOMPARE(copy.requestTimeout(), std::chrono::milliseconds(15000));
        QCOMPARE(copy.connectTimeout(), std::chrono::milliseconds(8000));
        QCOMPARE(copy.refreshLeadTime(), std::chrono::milliseconds(60000));
        QCOMPARE(copy.minRefreshDelay(), std::chrono::milliseconds(5000));
    }

    // The server's error comes in two forms: an object under "error" holding code and message, or
    // the code directly under "error" with the message beside it. Both give the same text.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // empty: no envelope
        QTest::newRow("nested") << QByteArray(R"({"error":{"code":"rate_limited","message":"Slow down","retryable":true,"trace_id":"t"}})")
                                << "KernelApiError(rate_limited: Slow down)";
        QTest::newRow("flat") << QByteArray(R"({"error":"weak_password","message":"Too short","details":[1]})")
                              << "KernelApiError(weak_password: Too short)";
        // Optional fields may be absent, as the flat row shows, but one of the wrong type rejects
        // the whole envelope, even with a good code and message.
        QTest::newRow("nested trace id wrong type") << QByteArray(R"({"error":{"code":"c","message":"m","trace_id":5}})") << "";
        QTest::newRow("flat retryable wrong type") << QByteArray(R"({"error":"c","message":"m","retryable":1})") << "";
        QTest::newRow("nested message missing") << QByteArray(R"({"error":{"code":"c"}})") << "";
        QTest::newRow("flat message missing") << QByteArray(R"({"error":"c"})") << "";
        QTest::newRow("error is number") << QByteArray(R"({"error":3,"message":"m"})") << "";
        QTest::newRow("not an object") << QByteArray(R"(["error"])") << "";
    }
    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const auto env = KernelApiErrorEnvelope::tryParse(Json::parse(body.toStdString()));
        // No envelope is mapped to an empty string, which can't be mixed up with a real one, since
        // that text starts with "KernelApiError(".
        QCOMPARE(env ? env->toString() : QString(), text);
    }

    void exceptionTextForms()
    {
        // Without an envelope the code falls back to kernel_api.unknown, and the HTTP part appears
        // only when a status was given.
        QCOMPARE(NetworkException("Connection refused").toString(), QStringLiteral("NetworkException(kernel_api.unknown: Connection refused)"));
        QCOMPARE(AuthException("No", KernelApiErrorEnvelope { "auth.x", "No" }, 401).toString(),
            QStringLiteral("AuthException(auth.x: No) [HTTP 401]"));
        // what() has to carry the same text as toString(), as UTF-8 bytes, for code that only
        // knows std::exception.
        QCOMPARE(QString::fromUtf8(TimeoutException("request timed out").what()),
            QStringLiteral("TimeoutException(kernel_api.unknown: request timed out)"));
    }

    void endpoints()
    {
        QCOMPARE(KernelApiEndpoints::sessionsList(std::nullopt), QStringLiteral("/v1/sessions?limit=100"));
        // The cursor is percent-encoded. Left raw, its & and = would be read as a further query
        // parameter.
        QCOMPARE(KernelApiEndpoints::sessionsList(QStringLiteral("a b&c=d")), QStringLiteral("/v1/sessions?limit=100&cursor=a%20b%26c%3Dd"));
        // A direction means nothing without a cursor to start from, so it is left out here.
        QCOMPARE(KernelApiEndpoints::sessionTranscript("s1", std::nullopt, "after"), QStringLiteral("/v1/sessions/s1/transcript?limit=50"));
        QCOMPARE(KernelApiEndpoints::sessionTranscript("s1", QStringLiteral("u9"), "before"),
            QStringLiteral("/v1/sessions/s1/transcript?limit=50&cursor=u9&direction=before"));
        // The direction is matched by case: "Before" is dropped without an error while the cursor
        // is still sent.
        QCOMPARE(KernelApiEndpoints::sessionTranscript("s1", QStringLiteral("u9"), "Before"),
            QStringLiteral("/v1/sessions/s1/transcript?limit=50&cursor=u9"));
        QCOMPARE(KernelApiEndpoints::sessionById("a/b"), QStringLiteral("/v1/sessions/a/b"));
        QCOMPARE(KernelApiEndpoints::adminIdentityPassword("i1"), QStringLiteral("/v1/admin/identities/i1/password"));
        QCOMPARE(KernelApiEndpoints::adminIdentityRole("i1"), QStringLiteral("/v1/admin/identities/i1/role"));
    }

    void humanize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        // kind: 0 contract, 1 server, 2 client, 3 auth, 4 timeout, 5 network, 6 other, 7 certificate
        QTest::newRow("contract") << 0 << "" << "Something went wrong. Please try again." << "出现问题，请稍后重试。";
        // The server's own text, "boom", must not reach the user; a fixed sentence is shown
        // instead.
        QTest::newRow("server") << 1 << "boom" << "Something went wrong on the server. Try again." << "服务器出现问题，请稍后重试。";
        // A client error's message is shown exactly as sent, outer spaces included.
        QTest::newRow("client with message") << 2 << "  Name taken " << "  Name taken " << "  Name taken ";
        // Blanks alone count as no message, so the general sentence is used rather than an
        // empty-looking one.
        QTest::newRow("client blank message") << 2 << "   " << "Something went wrong. Please try again." << "出现问题，请稍后重试。";
        QTest::newRow("auth with message") << 3 << "Wrong password" << "Wrong password" << "Wrong password";
        QTest::newRow("timeout") << 4 << "" << "Can't reach the server. Check your connection." << "无法连接服务器，请检查网络连接。";
        QTest::newRow("network") << 5 << "" << "Can't reach the server. Check your connection." << "无法连接服务器，请检查网络连接。";
        QTest::newRow("other") << 6 << "" << "Something went wrong. Please try again." << "出现问题，请稍后重试。";
        QTest::newRow("untrusted certificate") << 7 << "" << "The server's certificate is not trusted." << "服务器的证书不受信任。";
    }
    void humanize()
    {
        QFETCH(int, kind);
        QFETCH(QString, serverMessage);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        const KernelApiErrorEnvelope env { "code", serverMessage };
        // An exception_ptr can hold exceptions of unrelated types, so one call covers every kind
        // in the table.
        std::exception_ptr error;
        switch (kind) {
        case 0: error = std::make_exception_ptr(ContractException("expected JSON object body")); break;
        case 1: error = std::make_exception_ptr(ServerErrorException(serverMessage, env, 500)); break;
        case 2: error = std::make_exception_ptr(ClientErrorException(serverMessage, env, 409)); break;
        case 3: error = std::make_exception_ptr(AuthException(serverMessage, env, 401)); break;
        case 4: error = std::make_exception_ptr(TimeoutException("request timed out")); break;
        case 5: error = std::make_exception_ptr(NetworkException("refused")); break;
        case 7: error = std::make_exception_ptr(CertificateException("The certificate is self-signed, and untrusted")); break;
        // Kind 6 lands here: a plain runtime_error, not one of the kernel exceptions, gets the
        // general sentence.
        default: error = std::make_exception_ptr(std::runtime_error("x")); break;
        }
        QCOMPARE(humanizeKernelError(error, &AppLocalizations::english()), english);
        // Without localizations the text falls back to English, so callers may pass null.
        QCOMPARE(humanizeKernelError(error, nullptr), english);
        QCOMPARE(humanizeKernelError(error, &AppLocalizations::chinese()), chinese);
    }
};

QTEST_GUILESS_MAIN(TestKernelApiBasics)
#include "tst_kernel_api_basics.moc"
