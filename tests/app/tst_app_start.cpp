/*
 * Runs the built programs as child processes and judges them from outside: by their merged output,
 * their exit code, whether they keep running, and the settings they leave on disk. The two tests
 * of a normal start share one helper that launches, watches and ends the app, while the policy
 * page and CA file tests drive their own process. Apart from the policy page test, which has a
 * fresh folder per row, the tests share one home folder, so what an earlier run stored is there
 * for the next. The first start must therefore stay the first slot.
 */
#include "core/kernel_api/build_servers.h"
#include "core/prefs/preferences_store.h"
#include "onboarding/data/workspace_store.h"
#include "support/kernel_process.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Starts the real app under the test's display with its own home folder.
class TestAppStart : public QObject {
    Q_OBJECT

    QTemporaryDir _home;

    // With the defaults unchanged, the process did not start within 10 seconds.
    struct Run {
        QString startLine;
        bool stayedUp = false;
        QString output;
    };

    // Launches the app, waits up to 20 seconds for its start line, lets it run on for 2.5 seconds,
    // then ends it. The process is gone when this returns, so callers can read the files it wrote.
    Run start(const QStringList& args)
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home.path());
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        env.insert("XDG_DATA_HOME", _home.filePath("data"));
        // An inherited value such as "offscreen" would keep the child off the test's display.
        env.remove("QT_QPA_PLATFORM");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + "/orvane", args);
        Run run;
        if (!app.waitForStarted(10000))
            return run;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && run.startLine.isEmpty()) {
            // The short wait hands control back so that the 20 second limit is checked even when
            // the app prints nothing.
            app.waitForReadyRead(200);
            run.output += QString::fromUtf8(app.readAll());
            for (const QString& line : run.output.split('\n'))
                if (line.startsWith("[orvane] starting; "))
                    run.startLine = line;
        }
        // The window must come up and stay up until it is closed.
        QTest::qWait(2500);
        // Sampled before terminate(), since afterwards a healthy app would count as stopped too.
        // The qWait above runs the event loop, which lets QProcess notice an early exit.
        run.stayedUp = app.state() == QProcess::Running;
        run.output += QString::fromUtf8(app.readAll());
        app.terminate();
        // A polite request first, and force only after 10 seconds. The wait below collects the
        // process in both cases.
        if (!app.waitForFinished(10000))
            app.kill();
        app.waitForFinished();
        return run;
    }

private slots:
    void firstStartPinsLockedServer()
    {
        const Run run = start({});
        const QString locked = buildServers::secondServerBaseUrl();
        QString ws = locked;
        ws.replace("https://", "wss://");
        QVERIFY2(run.stayedUp, qPrintable(run.output));
        QCOMPARE(run.startLine, "[orvane] starting; baseUrl=" + locked + " wsBase=" + ws);
        // The web engine's views load with the first web page, not at start-up.
        QVERIFY2(!run.output.contains("is neither a QObject"), qPrintable(run.output));

        PreferencesStore prefs(_home.filePath("config/orvane/orvane.ini"));
        WorkspaceStore store(std::make_shared<PreferencesStore>(prefs.filePath()));
        // Exactly one workspace may exist after a first start, it must point at the locked server,
        // and it must be the active one.
        QCOMPARE(store.list().size(), 1);
        QCOMPARE(store.list()[0].serverUrl, locked);
        QCOMPARE(store.getActiveId().value(), store.list()[0].id);
    }

    void serverOverrideShowsInStartLine()
    {
        const Run run = start({ "--server", "http://127.0.0.1:4999/" });
        QVERIFY2(run.stayedUp, qPrintable(run.output));
        // The slash at the end of the argument is gone from both addresses, and http pairs with ws
        // just as https pairs with wss.
        QCOMPARE(run.startLine, QStringLiteral("[orvane] starting; baseUrl=http://127.0.0.1:4999 wsBase=ws://127.0.0.1:4999"));
    }

    // The web engine ends the whole process when it starts as root with its sandbox
    // on. The app must survive opening a web page there: it shows the fallback, or the
    // page when the sandbox was switched off explicitly.
    void policyViewerAsRoot_data()
    {
        QTest::addColumn<bool>("sandboxSwitchedOff");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sandbox on") << false << "[probe] policy page: fallback (root note)";
        QTest::newRow("sandbox switched off") << true << "[probe] policy page: web view";
    }
    void policyViewerAsRoot()
    {
        // For an ordinary user the engine starts with its sandbox on, so neither row would test
        // anything.
        if (geteuid() != 0)
            QSKIP("needs root");
        QFETCH(bool, sandboxSwitchedOff);
        QFETCH(QString, expected);
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));

        QTemporaryDir home;
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.remove("QT_QPA_PLATFORM");
        // Inherited engine flags could switch the sandbox off by themselves and spoil the "sandbox
        // on" row.
        env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
        // The variable is set or removed explicitly, so the row decides and not the environment of
        // the test run.
        if (sandboxSwitchedOff)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        else
            env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + "/tests/orvane_app_probe", { "--server", kernel.url().toString() });
        QVERIFY(app.waitForStarted(10000));
        const bool ended = app.waitForFinished(60000);
        const QString output = QString::fromUtf8(app.readAll());
        if (!ended)
            app.kill();
        QVERIFY2(ended, qPrintable(output));
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(expected), qPrintable(output));
        QVERIFY2(!output.contains("Running as root without"), qPrintable(output));
        // Compares both ways: the warning must be there with the sandbox on and must be absent
        // when it was switched off.
        QCOMPARE(output.contains("[webview2] WARNING: running as root"), !sandboxSwitchedOff);
    }

    void unreadableCaFileStopsWithReason()
    {
        QProcess app;
        app.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home.path());
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        app.setProcessEnvironment(env);
        // Nothing creates missing.pem in the home folder, so reading it fails. The app has to end
        // by itself with code 2 and name the reason, not go on without the certificate.
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + "/orvane", { "--ca-cert", _home.filePath("missing.pem") });
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitCode(), 2);
        QVERIFY(QString::fromUtf8(app.readAll()).contains("cannot read CA certificate file"));
    }
};

// No GUI application is needed here, because the windows belong to the child processes.
QTEST_GUILESS_MAIN(TestAppStart)
#include "tst_app_start.moc"
