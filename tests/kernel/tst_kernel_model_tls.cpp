// A model server behind HTTPS: the kernel verifies its certificate, trusting the system's
// authorities plus the one in --model-ca-file, and never anything else.
#include "fake_model_server.h"
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"
#include "support/test_certificate.h"
#include "transcript_check.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks certificate verification by running a real kernel process against one TLS model server.
// The certificate is made once in initTestCase, and the server keeps using it for the whole run.
// Two tests send a message through _answer and differ in whether the kernel is told to trust that
// certificate; the third expects the kernel not to start at all.
class TestKernelModelTls : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Members are destroyed in reverse order, so the directory holding the certificate files
    // outlives the server.
    TestCertificate _tls;
    FakeModelServer _model;

    // Starts a kernel with these extra flags, sends one message and returns its answer's events.
    QList<Json> _answer(const QStringList& flags)
    {
        KernelProcess kernel;
        QStringList args { QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--model-url"),
            QStringLiteral("https://127.0.0.1:%1/v1").arg(_model.port()) };
        // Setup failures return an empty list, so callers check for that before they look at the
        // last event.
        if (!kernel.start(args + flags)) {
            qWarning("%s", qPrintable(kernel.error()));
            return {};
        }
        KernelHttp http(kernel.url());
        const TestAccount me = signUp(http, uniqueEmail());
        KernelSocket socket(kernel.wsUrl());
        if (me.id.isEmpty() || !socket.open() || !socket.authenticate(me.accessToken))
            return {};
        return socket.ask(newSessionId(), QStringLiteral("Hello over TLS"));
    }

private slots:
    void initTestCase()
    {
        _tls = makeLoopbackCertificate(_dir.path());
        // Skipping in initTestCase skips every test of the class.
        if (_tls.opensslMissing)
            QSKIP("openssl is needed to make a test certificate");
        QVERIFY2(_tls.error.isEmpty(), qPrintable(_tls.error));
        QVERIFY(_model.listenTls(_tls.certPath, _tls.keyPath));
    }

    void trustsTheGivenAuthority()
    {
        _model.enqueue({ 200, { FakeModelServer::content(QStringLiteral("Encrypted hello")), FakeModelServer::done() }, false });
        // The server's own certificate serves as the authority file.
        const QList<Json> events = _answer({ QStringLiteral("--model-ca-file"), _tls.certPath });
        QVERIFY(!events.isEmpty());
        QCOMPARE(typeOf(events.last()), QStringLiteral("message_stop"));
        QCOMPARE(streamedText(events), QStringLiteral("Encrypted hello"));
    }

    void refusesAnUnknownCertificate()
    {
        // The server may already have answered the test above, so the count is compared with its
        // value here, not with zero. It must not grow: the connection has to fail before a request
        // is sent.
        const int before = int(_model.requests().size());
        const QList<Json> events = _answer({});
        QVERIFY(!events.isEmpty());
        QCOMPARE(typeOf(events.last()), QStringLiteral("error"));
        QCOMPARE(json::string(events.last(), "code"), std::optional<QString>(QStringLiteral("model_unreachable")));
        QVERIFY2(json::string(events.last(), "message").value_or(QString()).startsWith(QStringLiteral("The model server cannot be reached: ")),
            events.last().dump().c_str());
        QCOMPARE(int(_model.requests().size()), before);
    }

    void aCaFileWithoutCertificatesStopsTheStart()
    {
        KernelProcess kernel;
        // The key file exists but holds a private key instead of a certificate. The start fails on
        // that, so nothing needs to listen on port 9.
        QVERIFY(!kernel.start({ QStringLiteral("--model-url"), QStringLiteral("https://127.0.0.1:9/v1"), QStringLiteral("--model-ca-file"),
            _tls.keyPath }));
        QVERIFY2(kernel.error().contains(QStringLiteral("the model CA file holds no PEM certificate")), qPrintable(kernel.error()));
    }
};

QTEST_GUILESS_MAIN(TestKernelModelTls)
#include "tst_kernel_model_tls.moc"
