#include "core/kernel_api/build_servers.h"
#include "core/prefs/preferences_store.h"
#include "onboarding/data/workspace_store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real app under the test's display with its own home folder.
class TestAppStart : public QObject {
    Q_OBJECT

    QTemporaryDir _home;

    struct Run {
        QString startLine;
        bool stayedUp = false;
        QString output;
    };

    Run start(const QStringList& args)
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home.path());
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        env.insert("XDG_DATA_HOME", _home.filePath("data"));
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
            app.waitForReadyRead(200);
            run.output += QString::fromUtf8(app.readAll());
            for (const QString& line : run.output.split('\n'))
                if (line.startsWith("[orvane] starting; "))
                    run.startLine = line;
        }
        // The window must come up and stay up until it is closed.
        QTest::qWait(2500);
        run.stayedUp = app.state() == QProcess::Running;
        run.output += QString::fromUtf8(app.readAll());
        app.terminate();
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

        PreferencesStore prefs(_home.filePath("config/orvane/orvane.ini"));
        WorkspaceStore store(std::make_shared<PreferencesStore>(prefs.filePath()));
        QCOMPARE(store.list().size(), 1);
        QCOMPARE(store.list()[0].serverUrl, locked);
        QCOMPARE(store.getActiveId().value(), store.list()[0].id);
    }

    void serverOverrideShowsInStartLine()
    {
        const Run run = start({ "--server", "http://127.0.0.1:4999/" });
        QVERIFY2(run.stayedUp, qPrintable(run.output));
        QCOMPARE(run.startLine, QStringLiteral("[orvane] starting; baseUrl=http://127.0.0.1:4999 wsBase=ws://127.0.0.1:4999"));
    }

    void unreadableCaFileStopsWithReason()
    {
        QProcess app;
        app.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home.path());
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        app.setProcessEnvironment(env);
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + "/orvane", { "--ca-cert", _home.filePath("missing.pem") });
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitCode(), 2);
        QVERIFY(QString::fromUtf8(app.readAll()).contains("cannot read CA certificate file"));
    }
};

QTEST_GUILESS_MAIN(TestAppStart)
#include "tst_app_start.moc"
