// What every route shares: the error envelope, unknown paths and methods, the body limit,
// the policy pages and the socket path refusing a plain GET.
#include "kernel_test_client.h"
#include "support/kernel_process.h"

#include <QtTest>

// One kernel process serves the whole class. QtTest runs the slots in the order they are declared,
// so stopsCleanlyOnTerm has to stay last: a case placed after it would find no server.
class TestKernelHttpBasics : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    KernelHttp _http;

private slots:
    void initTestCase()
    {
        QVERIFY2(_kernel.start(), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    void unknownPathAndMethod()
    {
        const HttpResult missing = _http.get(QStringLiteral("/v1/nothing-here"));
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.errorCode(), QStringLiteral("not_found"));
        QVERIFY(json::string(missing.body["error"], "message").has_value());

        const HttpResult wrongMethod = _http.send("PUT", QStringLiteral("/v1/auth/login"), "{}");
        QCOMPARE(wrongMethod.status, 405);
        QCOMPARE(wrongMethod.errorCode(), QStringLiteral("method_not_allowed"));
        // The header is compared whole, so accepting a second method on this path means changing
        // the expected value here.
        QCOMPARE(wrongMethod.header("Allow"), QByteArray("POST"));
    }

    void oversizedBodyIsRefused()
    {
        // The filler sits inside a well-formed signup, so size is what sets this request apart.
        // The wrapper adds 42 bytes to the 1048576 of filler, which puts the body just over 1 MiB.
        QByteArray big = "{\"email\":\"big@example.test\",\"password\":\"";
        big += QByteArray(1024 * 1024, 'p');
        big += "\"}";
        const HttpResult r = _http.send("POST", QStringLiteral("/v1/auth/signup"), big);
        QCOMPARE(r.status, 413);
        QCOMPARE(r.errorCode(), QStringLiteral("payload_too_large"));
        // Nothing was created.
        TestAccount account { QStringLiteral("big@example.test"), QString(), {}, {}, {}, {}, {} };
        QCOMPARE(logIn(_http, account).status, 401);
    }

    void policyPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("privacy") << "/privacy" << QByteArray("Privacy Policy");
        QTest::newRow("terms") << "/terms" << QByteArray("Terms of Service");
    }

    void policyPages()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, title);
        const HttpResult r = _http.get(path);
        QCOMPARE(r.status, 200);
        QVERIFY(r.header("Content-Type").startsWith("text/html"));
        // The row's title must match the page's title element exactly, so extra words inside the
        // tags fail the case.
        QVERIFY(r.raw.contains("<title>" + title + "</title>"));
    }

    void socketPathWantsAnUpgrade()
    {
        // An ordinary GET carries no Upgrade header, and 426 is the HTTP status that asks the
        // client for one.
        const HttpResult r = _http.get(QStringLiteral("/ws"));
        QCOMPARE(r.status, 426);
    }

    void stopsCleanlyOnTerm() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestKernelHttpBasics)
#include "tst_kernel_http_basics.moc"
