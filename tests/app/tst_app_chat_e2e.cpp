#include "kernel_signup.h"
#include "support/kernel_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The whole app against the reference kernel, used as a person uses it: sign in,
// start a conversation from the list, ask for a turn with tools, quit, start again
// and reopen the conversation from the list. What came back after the restart must
// be what was streamed. Runs in its own keyring session (see with-keyring).
class TestAppChatE2e : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    QTemporaryDir _home;
    const QString _email = QStringLiteral("probe@example.com");
    const QString _password = QStringLiteral("probe-pass-1234");

    struct Run {
        int exitCode = -1;
        QString output;
        QStringList rows;
    };

    Run runPhase(const QString& phase)
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        env.insert("XDG_DATA_HOME", _home.filePath("data"));
        env.insert("XDG_CACHE_HOME", _home.filePath("cache"));
        env.insert("ORVANE_PROBE_PHASE", phase);
        env.insert("ORVANE_PROBE_EMAIL", _email);
        env.insert("ORVANE_PROBE_PASSWORD", _password);
        env.remove("QT_QPA_PLATFORM");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + "/tests/orvane_app_chat_probe", { "--server", _kernel.url().toString() });
        Run run;
        if (!app.waitForStarted(10000))
            return run;
        const bool ended = app.waitForFinished(120000);
        run.output = QString::fromUtf8(app.readAll());
        if (!ended) {
            app.kill();
            app.waitForFinished();
            return run;
        }
        run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
        for (const QString& line : run.output.split('\n'))
            if (line.startsWith("[probe] row "))
                run.rows << line.mid(12);
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        QVERIFY2(_kernel.start({ "--pace-ms", "0" }), qPrintable(_kernel.error()));
        QCOMPARE(signUpOnKernel(_kernel.url(), _email, _password), 201);
    }

    void conversationSurvivesRestart()
    {
        const Run first = runPhase("first");
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        // The streamed turn: the question, the tools the agent ran, and its answer.
        QVERIFY2(!first.rows.isEmpty() && first.rows.first() == "message [user|#tools]", qPrintable(first.rows.join('\n')));
        QVERIFY2(first.rows.filter(QRegularExpression("^(toolRun|working) \\[.*tool\\|")).size() >= 1, qPrintable(first.rows.join('\n')));
        QVERIFY2(first.rows.last().startsWith("message [assistant|"), qPrintable(first.rows.join('\n')));

        qInfo().noquote() << "streamed rows:\n " + first.rows.join("\n ");

        const Run again = runPhase("again");
        for (const QString& line : again.output.split('\n'))
            if (line.startsWith("[probe] still") || line.startsWith("[probe] signed out") || line.startsWith("[probe] list shows"))
                qInfo().noquote() << line;
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QVERIFY2(again.output.contains("[probe] list shows "), qPrintable(again.output));
        QCOMPARE(again.rows, first.rows);
    }

    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestAppChatE2e)
#include "tst_app_chat_e2e.moc"
