/*
 * Checks that one running app keeps later starts from opening a second one, using a local socket
 * as the meeting point. In most tests the listener is a SingleInstance in this process, or the app
 * itself is launched through runApp(), with the environment pointing both at the same folder.
 * Others leave a socket file behind and check that the name can be taken over. The folder is
 * shared by the whole run, so init() removes the socket before each test.
 */
#include "desktop/application/single_instance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The real app started as a second process against a first instance held by the
// test, in a socket folder of the test's own.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir _runtime;

    // The file name must be the one the app uses inside ORVANE_INSTANCE_DIR, or the two sides
    // would never meet.
    QString socketPath() const { return _runtime.filePath(QStringLiteral("orvane-instance")); }

    // Home and config point into the temporary folder, so a started app does not use the settings
    // of whoever runs the tests. The offscreen platform lets it run without a display.
    QProcessEnvironment appEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_INSTANCE_DIR"), _runtime.path());
        env.insert(QStringLiteral("HOME"), _runtime.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), _runtime.filePath(QStringLiteral("home/config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs the app to its end; returns its exit code, stderr in `errors`.
    int runApp(const QStringList& arguments, QByteArray* errors = nullptr, QByteArray* output = nullptr,
        QProcessEnvironment env = {})
    {
        QProcess app;
        // An empty environment means that the caller wants the default one.
        app.setProcessEnvironment(env.isEmpty() ? appEnvironment() : env);
        app.start(qEnvironmentVariable("ORVANE_BIN_DIR") + QStringLiteral("/orvane"), arguments);
        if (!app.waitForStarted(5000))
            return -100;
        // Answering a running instance takes a moment; the listener needs this loop to run.
        QElapsedTimer clock;
        clock.start();
        while (app.state() != QProcess::NotRunning && clock.elapsed() < 15000)
            QTest::qWait(20);
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            // After the kill the process still has to be waited for, so that it has ended before
            // its QProcess is destroyed.
            app.waitForFinished();
            return -101;
        }
        if (errors)
            *errors = app.readAllStandardError();
        if (output)
            *output = app.readAllStandardOutput();
        // The negative values cannot be mistaken for an exit code, which is 0 to 255 on Unix: -100
        // means not started, -101 still running after 15 seconds, -102 ended by a crash.
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -102;
    }

private slots:
    void init() { QFile::remove(socketPath()); }

    void secondStartRaisesTheFirst()
    {
        SingleInstance first(socketPath());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QByteArray errors;
        QCOMPARE(runApp({}, &errors), 0);
        QVERIFY2(errors.contains("already running"), errors.constData());
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toByteArray(), QByteArray(SingleInstance::kRaise));
    }

    // Both sides real: a running app brings its window up when started again, and a
    // killed one leaves a socket that the next start takes over.
    void appsStartedOneAfterTheOther()
    {
        QProcess first;
        first.setProcessEnvironment(appEnvironment());
        // Merged, so the log holds the app's lines whichever of the two streams they were written
        // to.
        first.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray log;
        connect(&first, &QProcess::readyRead, this, [&] { log += first.readAll(); });
        first.start(qEnvironmentVariable("ORVANE_BIN_DIR") + QStringLiteral("/orvane"), { QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9") });
        QVERIFY(first.waitForStarted(5000));
        // Used only to ask whether somebody answers on the socket; it does not listen itself.
        SingleInstance probe(socketPath());
        // Also ends when the app has died, so the next check fails at once with the app's log
        // instead of after the full 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(probe.isRunning(100) || first.state() == QProcess::NotRunning, 15000);
        QVERIFY2(first.state() == QProcess::Running, log.constData());

        QCOMPARE(runApp({}), 0);
        // The app's output is collected by the event loop, so the line may turn up only after the
        // second start has already ended.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("[orvane] raised the window for another start"), 5000);
        QCOMPARE(first.state(), QProcess::Running);

        // A killed process gets no chance to clean up, which is why its socket file is still there
        // afterwards.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(socketPath())); // left behind as by a crash
        SingleInstance next(socketPath());
        QVERIFY(next.listen());
    }

    void serverOptionToASecondStartIsRefused()
    {
        SingleInstance first(socketPath());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QByteArray errors;
        const int code = runApp({ QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9") }, &errors);
        // Code 2 sets the refusal apart from the 0 of a start that raised the first window. No
        // message may arrive, so the first instance is not disturbed.
        QCOMPARE(code, 2);
        QVERIFY2(errors.contains("already running") && errors.contains("--server"), errors.constData());
        QCOMPARE(received.size(), 0);
    }

    void staleSocketDoesNotBlock()
    {
        // What a crashed run leaves: a bound socket file that nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        // Copies no terminating zero; the zeroed address supplies it as long as the path is
        // shorter than sun_path.
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // bind() creates the file, and closing the descriptor does not remove it. As listen() was
        // never called, connecting to it is refused.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(socketPath()));

        SingleInstance next(socketPath());
        QVERIFY(!next.isRunning(200));
        QVERIFY(next.listen());
        // Here the instance reaches its own listener, which shows that the leftover file was
        // replaced by a live socket.
        QVERIFY(next.isRunning(1000));
    }

    void listenerGoneFreesTheName()
    {
        {
            SingleInstance first(socketPath());
            QVERIFY(first.listen());
        }
        SingleInstance again(socketPath());
        // The end of the scope above destroyed the first instance, so its name must be free
        // without any further step.
        QVERIFY(!again.isRunning(200));
        QVERIFY(again.listen());
    }

    void versionAndHelpNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("startsWith");
        QTest::newRow("version") << "--version" << QByteArray("Orvane ");
        QTest::newRow("help") << "--help" << QByteArray("Usage: orvane");
    }
    void versionAndHelpNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, startsWith);
        QProcessEnvironment env = appEnvironment();
        // With both display variables and the offscreen platform gone, an app that tried to open a
        // display would fail. Exit code 0 therefore shows that the option is answered before that
        // point.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QByteArray output;
        QCOMPARE(runApp({ option }, nullptr, &output, env), 0);
        QVERIFY2(output.startsWith(startsWith), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
