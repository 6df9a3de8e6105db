// orvane-cli against servers that are slow, refuse the live connection, are
// written with a trailing slash or present an untrusted certificate.
#include "cli_e2e_support.h"
#include "support/mini_http_server.h"
#include "support/test_certificate.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// Runs the command line while a server staged in this test answers.
CliRun runCliServing(const QStringList& args, int timeoutMs = 30000)
{
    // ServeEvents keeps this process's event loop running during the wait. The staged server
    // answers from that loop, so a plain blocking wait would leave the command without a reply.
    return runCli(args, QStringLiteral("a@example.com"), QStringLiteral("password123"), timeoutMs,
        WhileWaiting::ServeEvents);
}

} // namespace

// The faults are chosen when a server starts, so each test stages its own kernel or HTTP server
// and shares nothing with the others. The tests then judge the command by its exit code and by
// what it wrote to standard error.
class TestCliServerFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath())); }

    // The app trims the slash too; both go through the same place.
    void trailingSlashInTheServerAddressStillChats()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(kernel.error()));
        KernelHttp http(kernel.url());
        const TestAccount account = signUp(http, uniqueEmail(QStringLiteral("slash")));
        QVERIFY(!account.id.isEmpty());
        // Put directly in front of a path such as /v1/sessions, this address would produce a
        // double slash.
        const QString withSlash = kernel.url().toString() + QLatin1Char('/');
        const CliRun run = runCli({ QStringLiteral("--server"), withSlash, QStringLiteral("--timeout"), QStringLiteral("30"),
                                      QStringLiteral("chat"), QStringLiteral("hello there") },
            account.email, account.password);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        // The closing line shows that the whole chat went through, the live connection included,
        // and not just the sign-in.
        QVERIFY(run.err.contains("[done] prompt tokens "));
    }

    // A sign-in whose answer trickles in byte by byte ends at --timeout.
    void timeoutBoundsASignInThatNeverEnds()
    {
        MiniHttpServer server([](const MiniHttpServer::Request&) {
            // The body is 202 bytes long, and at one byte a second it takes over three minutes.
            // Data keeps arriving all the time, so a limit on silence would not end the wait; a
            // limit on the total time does.
            MiniHttpServer::Reply r { 200, QByteArray(200, ' ') + "{}", "application/json", false, {} };
            r.trickleIntervalMs = 1000;
            return r;
        });
        QElapsedTimer clock;
        clock.start();
        const CliRun run = runCliServing({ QStringLiteral("--server"), server.baseUrl(), QStringLiteral("--timeout"),
            QStringLiteral("2"), QStringLiteral("sessions") });
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.describe()));
        QVERIFY2(run.err.contains("orvane-cli: no result within 2 s"), qPrintable(run.describe()));
        // The bound is generous next to the 2 seconds asked for, to allow for a slow start of the
        // process, yet far below the time the full body would take.
        QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
    }

    // A server that closes every live connection with its own code: say so.
    void closeCodeOfARefusedLiveConnectionIsReported()
    {
        KernelProcess kernel;
        // The fault concerns the live connection alone, so signing up over HTTP still works. 4001
        // lies in the range from 4000 to 4999 that WebSocket leaves to applications.
        QVERIFY2(kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--fault-close-on-auth"),
                     QStringLiteral("1000"), QStringLiteral("--fault-close-code"), QStringLiteral("4001") }),
            qPrintable(kernel.error()));
        KernelHttp http(kernel.url());
        const TestAccount account = signUp(http, uniqueEmail(QStringLiteral("closed")));
        QVERIFY(!account.id.isEmpty());
        const CliRun run = runCli({ QStringLiteral("--server"), kernel.url().toString(), QStringLiteral("--timeout"),
                                      QStringLiteral("4"), QStringLiteral("chat"), QStringLiteral("hello") },
            account.email, account.password);
        QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.describe()));
        QVERIFY2(run.err.contains("the server closed the connection with code 4001 (Sign-in revoked (test fault))"),
            qPrintable(run.describe()));
    }

    void untrustedCertificateIsNamed()
    {
        // Declared before the kernel and so destroyed after it: the certificate and key files stay
        // in place for as long as the kernel runs.
        QTemporaryDir dir;
        const TestCertificate tls = makeLoopbackCertificate(dir.path());
        // A machine without openssl skips the test, whereas any other trouble in making the
        // certificate fails it below.
        if (tls.opensslMissing)
            QSKIP("openssl is needed to make a test certificate");
        QVERIFY2(tls.error.isEmpty(), qPrintable(tls.error));
        KernelProcess kernel;
        QVERIFY2(kernel.start({ QStringLiteral("--tls-cert"), tls.certPath, QStringLiteral("--tls-key"), tls.keyPath }),
            qPrintable(kernel.error()));

        // No account with this email was created here. That does not matter yet, because the
        // certificate is refused before a sign-in can take place.
        const CliRun run = runCli({ QStringLiteral("--server"), kernel.url().toString(), QStringLiteral("sessions") },
            QStringLiteral("a@example.com"), QStringLiteral("password123"));
        QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.describe()));
        QVERIFY2(run.err.contains("sign-in failed: The server's certificate is not trusted."), qPrintable(run.describe()));
        QVERIFY2(run.err.contains("[WARN] kernel_api.tls_error host=127.0.0.1 errors="), qPrintable(run.describe()));

        // With its authority given, the same kernel signs in (and refuses the unknown account).
        const CliRun trusted = runCli({ QStringLiteral("--server"), kernel.url().toString(), QStringLiteral("--ca-cert"),
                                          tls.certPath, QStringLiteral("sessions") },
            QStringLiteral("a@example.com"), QStringLiteral("password123"));
        // The exit code is 1 again, this time for the unknown account. What tells the two runs
        // apart is that standard error no longer mentions a certificate.
        QVERIFY2(trusted.finished && trusted.exitCode == 1, qPrintable(trusted.describe()));
        QVERIFY2(!trusted.err.contains("certificate"), qPrintable(trusted.describe()));
    }
};

QTEST_GUILESS_MAIN(TestCliServerFaults)
#include "tst_cli_server_faults.moc"
