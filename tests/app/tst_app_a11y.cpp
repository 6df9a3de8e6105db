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

// Every control that takes focus on the main screens has an accessible name and a
// role that says what it is, and every dialog announces a title: the app is walked
// through consent, sign-in, the conversations, the shell with its sidebar, a chat
// with an answer and find, the shortcut sheet, the switcher, the export dialog, a
// conversation's menu opened from the keyboard with its rename and delete dialogs,
// the account hub and the administration (the kernel's first account administers
// its tenant), and each screen's accessibility tree is searched (see
// app_a11y_probe.cpp).
class TestAppA11y : public QObject {
    Q_OBJECT
    KernelProcess _kernel;
    QTemporaryDir _home;

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        QVERIFY2(_kernel.start({ "--pace-ms", "0" }), qPrintable(_kernel.error()));
        QCOMPARE(signUpOnKernel(_kernel.url(), "a11y@example.com", "a11y-pass-1234"), 201);
    }

    void everyControlAndDialogIsAnnounced()
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", _home.filePath("config"));
        env.insert("XDG_DATA_HOME", _home.filePath("data"));
        env.insert("XDG_CACHE_HOME", _home.filePath("cache"));
        env.insert("ORVANE_PROBE_EMAIL", "a11y@example.com");
        env.insert("ORVANE_PROBE_PASSWORD", "a11y-pass-1234");
        env.remove("QT_QPA_PLATFORM");
        // Accessibility on from the start, as with a screen reader running (the
        // run has its own session bus).
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + "/tests/orvane_app_a11y_probe", { "--server", _kernel.url().toString() });
        QVERIFY(app.waitForStarted(10000));
        const bool ended = app.waitForFinished(120000);
        const QString output = QString::fromUtf8(app.readAll());
        if (!ended) {
            app.kill();
            app.waitForFinished();
        }
        QVERIFY2(ended && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, qPrintable(output));
        QStringList screens, faults;
        for (const QString& line : output.split('\n')) {
            if (line.startsWith("[probe] screen "))
                screens << line.mid(15).section(' ', 0, 0);
            else if (line.startsWith("[probe] unnamed ") || line.startsWith("[probe] roleless ")
                || line.startsWith("[probe] untitled "))
                faults << line.mid(8);
        }
        qInfo().noquote() << output.split('\n').filter("[probe] screen ").join('\n');
        QCOMPARE(screens, (QStringList { "consent", "sign-in", "conversations", "shell", "chat", "find", "shortcuts",
                              "switcher", "export", "menu", "rename", "delete", "account", "admin" }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestAppA11y)
#include "tst_app_a11y.moc"
