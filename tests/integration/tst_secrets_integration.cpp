/*
 * Runs the client stack against a real kernel process to check two promises about secrets and
 * trust. The first test takes one account through sign-up, live chat, token expiry, failed logins,
 * a password change and logout, noting the passwords and tokens it sees. It then stops the kernel
 * and searches the captured logs, both standard error streams and the files on disk for those
 * strings. The second test meets a kernel with a self-made certificate, expects REST and live
 * connections to fail, then adds the CA and expects both to work. That order matters, because the
 * added trust applies to clients made afterwards in the same process.
 */
#include "core/kernel_api/tls_trust.h"
#include "live_stack.h"
#include "support/test_certificate.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

// Everything this process writes to standard error (debug lines, Qt messages) goes
// to a file while the object lives.
class StderrCapture {
public:
    StderrCapture()
    {
        _file.open();
        // Flushing before the descriptor is swapped sends text already buffered to the real
        // standard error, so it doesn't end up in the capture.
        std::fflush(stderr);
        _saved = ::dup(2);
        ::dup2(_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Puts the real standard error back and returns all that was captured. The test calls it by
    // hand and the destructor calls it again; the second call skips the descriptor work and only
    // rereads the file.
    QByteArray restore()
    {
        if (_saved >= 0) {
            // Buffered output must reach the file before descriptor 2 is switched back, or it
            // would be missing from the returned bytes.
            std::fflush(stderr);
            ::dup2(_saved, 2);
            ::close(_saved);
            _saved = -1;
        }
        // A second handle on the same file starts reading at offset 0, whatever position the
        // writes left on the first.
        QFile read(_file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    QTemporaryFile _file;
    // Duplicate of the original descriptor 2, owned by this object while it is not negative; -1
    // means there is nothing to put back.
    int _saved = -1;
};

// No token or password ends up in a log, a preferences file or anywhere else on disk,
// and TLS to a kernel with an unknown certificate fails until its CA is trusted.
class TestSecretsIntegration : public QObject {
    Q_OBJECT

private slots:
    void scriptedSessionLeavesNoSecretBehind()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // The XDG variables take precedence over HOME, so they have to point into the temporary
        // directory too, or files could land outside the tree that is scanned below.
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toUtf8());

        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--access-ttl", "3" }), qPrintable(kernel.error()));
        QStringList secrets;
        QStringList logLines;
        QByteArray ownStderr;
        {
            LogCapture logs;
            // Declared before the live stack and so destroyed after it: if a check returns early,
            // what the stack writes while being torn down is still captured.
            StderrCapture captured;
            LiveStack live(kernel, home.filePath(QStringLiteral(".config/orvane/prefs.ini")));
            // Tokens are replaced as the session goes on, so this runs after each step that may
            // have issued new ones. A value not noted here is not searched for later.
            const auto remember = [&] {
                if (const auto t = live.auth.controller.currentToken())
                    secrets << *t;
                if (const auto r = live.auth.storedRefreshToken())
                    secrets << *r;
            };
            const QString password = QStringLiteral("first secret passphrase");
            const QString newPassword = QStringLiteral("second secret passphrase");
            secrets << password << newPassword;
            const QString email = uniqueEmail();

            QVERIFY(live.auth.startAndSettle());
            QVERIFY(waitForTask(live.auth.controller.signup(QStringLiteral("Ada"), email, password)));
            remember();
            waitForTask(live.transport.connect(live.token())); // refreshes first: the token is short-lived
            QVERIFY(live.waitForState(LiveState::authed));
            remember();
            const QString sid = newSessionId();
            live.ask(sid, QStringLiteral("#tools"));
            QVERIFY(live.waitForEvent<MessageStop>(sid, 15000));
            QTest::qWait(3500); // let the access token expire: the next request refreshes
            waitForTask(live.auth.http.getJson(QStringLiteral("/v1/sessions/%1/transcript").arg(sid)));
            remember();
            // A wrong password and a rejected refresh are logged as failures, still without secrets.
            QVERIFY(!waitForTask(live.auth.controller.login(email, QStringLiteral("not the password at all"), true)));
            // A mistyped password is as sensitive as the right one, so it joins the search list.
            secrets << QStringLiteral("not the password at all");
            QVERIFY(waitForTask(live.auth.controller.login(email, password, true)));
            remember();
            waitForTask(live.auth.http.postJson(QStringLiteral("/v1/me/password"),
                Json { { "current_password", toStd(password) }, { "new_password", toStd(newPassword) } }));
            // The password change makes the kernel reject the refresh token held until now. The
            // result has to be that specific outcome, not just some failure.
            QVERIFY(std::holds_alternative<RefreshAuthRejected>(waitForTask(live.auth.controller.refreshAccessToken())));
            QVERIFY(waitForTask(live.auth.controller.login(email, newPassword, true)));
            remember();
            waitForTask(live.auth.controller.logout());
            waitForTask(live.transport.close());
            // Taken after logout and close, so that their output is part of the capture as well.
            ownStderr = captured.restore();
            secrets.removeDuplicates();
            // Three of the entries are passwords, so at least five distinct tokens must have been
            // collected. This keeps the scan from passing merely because there was little to look
            // for.
            QVERIFY(secrets.size() >= 8);

            QVERIFY(!logs.channel.isEmpty()); // the controller did log the steps
            logLines = logs.all();
        }
        // The kernel is stopped before its error output and data directory are read, so neither is
        // still growing during the scan.
        QVERIFY(kernel.stop());

        // Where a secret was found (never the secret itself).
        QStringList hits;
        // Reports the index instead of the value, so a failure message doesn't leak what it found.
        // The index follows the order of collection: #0 is the first password, #1 the second.
        const auto scan = [&](const QString& where, const QByteArray& bytes) {
            for (int i = 0; i < secrets.size(); ++i)
                if (bytes.contains(secrets[i].toUtf8()))
                    hits << QStringLiteral("secret #%1 in %2").arg(i).arg(where);
        };
        scan(QStringLiteral("the logger's sinks"), logLines.join(QLatin1Char('\n')).toUtf8());
        scan(QStringLiteral("this process's standard error"), ownStderr);
        scan(QStringLiteral("the kernel's standard error"), kernel.standardError());
        int files = 0;
        // QDir::Hidden is needed to descend into .config, where the preferences file lives;
        // without it the walk would miss that file.
        for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            scan(f.fileName(), f.readAll());
            ++files;
        }
        QVERIFY(files >= 1); // the preferences file at least
        // The kernel keeps hashes of passwords and refresh tokens only.
        for (QDirIterator it(kernel.dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            scan(f.fileName(), f.readAll());
        }
        qputenv("HOME", oldHome);
        // One line for scripts/reliability.
        qInfo("secrets found: %d", int(hits.size()));
        QVERIFY2(hits.isEmpty(), qPrintable(hits.join(QStringLiteral("; "))));
    }

    void selfSignedKernelIsRefusedUntilItsCaIsTrusted()
    {
        QTemporaryDir certs;
        const TestCertificate tls = makeLoopbackCertificate(certs.path());
        // A missing openssl tool skips the test, while any other problem in making the certificate
        // fails it.
        if (tls.opensslMissing)
            QSKIP("openssl is needed to make a test certificate");
        QVERIFY2(tls.error.isEmpty(), qPrintable(tls.error));
        const QString cert = tls.certPath;
        const QString key = tls.keyPath;

        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0", "--tls-cert", cert, "--tls-key", key }), qPrintable(kernel.error()));
        // Confirms that the kernel took the TLS options; over plain http the refusals below would
        // prove nothing.
        QCOMPARE(kernel.url().scheme(), QStringLiteral("https"));
        AuthStack c(kernel.url().toString(), certs.filePath(QStringLiteral("prefs.ini")));
        QVERIFY(c.startAndSettle());

        try {
            // Called on the API directly, the failure surfaces as an exception whose message can
            // be checked. The QFAIL is reached only if the sign-up went through.
            waitForTask(c.api.signup(std::nullopt, uniqueEmail(), QStringLiteral("correct horse battery")));
            QFAIL("an untrusted certificate was accepted");
        } catch (const NetworkException& e) {
            QVERIFY2(e.message().contains(QLatin1String("certificate"), Qt::CaseInsensitive)
                    || e.message().contains(QLatin1String("SSL"), Qt::CaseInsensitive),
                qPrintable(e.message()));
        }
        // The same refusal through the controller comes back as false plus a text for the user,
        // not as an exception.
        QVERIFY(!waitForTask(c.controller.signup(std::nullopt, uniqueEmail(), QStringLiteral("correct horse battery"))));
        QVERIFY(!c.controller.errorText().isEmpty());

        LiveTransport refused { KernelApiConfig(kernel.url().toString()) };
        auto timer = std::make_shared<ManualReconnectTimer::Shared>();
        // The timer is handed over before connect(), so it is in place when the first attempt
        // fails.
        refused.setReconnectTimerForTesting(std::make_unique<ManualReconnectTimer>(timer));
        waitForTask(refused.connect(QStringLiteral("a.b.c")));
        QVERIFY(QTest::qWaitFor([&] { return refused.state() == LiveState::closed; }, 10000));

        // A file that is not a certificate is refused with a reason; the right one is taken.
        QVERIFY(!addTrustedCaFile(key).isEmpty());
        QCOMPARE(addTrustedCaFile(cert), QString());

        // Trust is set at start-up, before the clients exist (as the app does with --ca-cert).
        AuthStack trusted(kernel.url().toString(), certs.filePath(QStringLiteral("trusted.ini")));
        QVERIFY(trusted.startAndSettle());
        QVERIFY(waitForTask(trusted.controller.signup(std::nullopt, uniqueEmail(), QStringLiteral("correct horse battery"))));
        // Sign-up alone covers only HTTP requests; this stack also takes the live connection over
        // TLS, up to a finished answer.
        LiveStack live(kernel, certs.filePath(QStringLiteral("live.ini")));
        QVERIFY(live.signUp());
        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::authed));
        const QString sid = newSessionId();
        live.ask(sid, QStringLiteral("over TLS"));
        QVERIFY(live.waitForEvent<MessageStop>(sid, 15000));
    }
};

// The tests need an event loop for their waits but no windows, so a QCoreApplication is enough.
// The .moc include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSecretsIntegration)
#include "tst_secrets_integration.moc"
