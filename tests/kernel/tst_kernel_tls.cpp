// HTTPS and WSS on one port when the kernel is given a certificate.
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"
#include "support/test_certificate.h"

#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Starts one kernel process with a certificate and key made on the spot, then signs up and reads
// the account over https and holds a conversation over wss, both at the addresses the kernel
// reports. The certificate goes into Qt's default TLS configuration before either client is
// created, so that both can verify the kernel. The account signed up over HTTP supplies the token
// that authenticates the socket.
class TestKernelTls : public QObject {
    Q_OBJECT

    QTemporaryDir _certs;

private slots:
    void servesHttpsAndWssOnOnePort()
    {
        const TestCertificate tls = makeLoopbackCertificate(_certs.path());
        // A missing openssl skips the test; another failure to make the certificate fails it at
        // the next check.
        if (tls.opensslMissing)
            QSKIP("openssl is needed to make a test certificate");
        QVERIFY2(tls.error.isEmpty(), qPrintable(tls.error));
        const QString cert = tls.certPath;
        const QString key = tls.keyPath;

        // Trust exactly this certificate; verification stays on.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // This replaces the CA list instead of adding to it.
        config.setCaCertificates(QSslCertificate::fromPath(cert));
        QSslConfiguration::setDefaultConfiguration(config);

        KernelProcess kernel;
        QVERIFY2(kernel.start({ QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key }), qPrintable(kernel.error()));
        QCOMPARE(kernel.url().scheme(), QStringLiteral("https"));
        QCOMPARE(kernel.wsUrl().scheme(), QStringLiteral("wss"));

        KernelHttp http(kernel.url());
        const TestAccount me = signUp(http, uniqueEmail());
        QVERIFY(!me.id.isEmpty());
        QCOMPARE(http.get(QStringLiteral("/v1/auth/me"), me.accessToken).status, 200);

        KernelSocket socket(kernel.wsUrl());
        QVERIFY(socket.open());
        QVERIFY(socket.authenticate(me.accessToken));
        QCOMPARE(typeOf(socket.ask(newSessionId(), QStringLiteral("over TLS")).last()), QStringLiteral("message_stop"));
        QVERIFY(kernel.stop());
    }
};

QTEST_GUILESS_MAIN(TestKernelTls)
#include "tst_kernel_tls.moc"
