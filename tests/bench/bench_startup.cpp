// Time from starting the app to the first drawn frame of the sign-in page.
// Starts build/bin/orvane several times under the current display (run it under
// xvfb-run), each with a fresh home folder where the privacy terms are already
// accepted, and prints the figures. No assertion: a figure for people to compare.
//
//   xvfb-run -a bench_startup [RUNS]

#include "core/prefs/preferences_store.h"
#include "privacy/data/consent_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct Run {
    qint64 wallMs = -1; // process start to the marker line, seen from outside
    qint64 appMs = -1; // main() to the frame, as the app measured it
};

// A loopback port where nothing listens: the app starts signed out without waiting on a server.
QString closedServer()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

Run runOnce(const QString& app)
{
    QTemporaryDir home;
    {
        const QString config = home.filePath(QStringLiteral("config/orvane"));
        QDir().mkpath(config);
        ConsentStore(std::make_shared<PreferencesStore>(config + QStringLiteral("/orvane.ini"))).setAccepted();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("ORVANE_STARTUP_MARKER"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORVANE_INSTANCE_DIR"), home.filePath(QStringLiteral("run"))); // never meets a running app
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(app, { QStringLiteral("--server"), closedServer() });
    Run run;
    static const QRegularExpression marker(QStringLiteral("first sign-in frame after (\\d+) ms"));
    QString output;
    while (clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(20);
        output += QString::fromUtf8(process.readAll());
        const auto match = marker.match(output);
        if (match.hasMatch()) {
            run.wallMs = clock.elapsed();
            run.appMs = match.captured(1).toLongLong();
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    if (run.wallMs < 0)
        std::fprintf(stderr, "no sign-in frame seen; app output:\n%s\n", qPrintable(output));
    return run;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/orvane");

    std::vector<qint64> wall;
    std::vector<qint64> inApp;
    for (int i = 0; i < runs; ++i) {
        const Run run = runOnce(binary);
        std::printf("run %d: process start to sign-in frame %lld ms (in-app %lld ms)\n", i + 1,
            static_cast<long long>(run.wallMs), static_cast<long long>(run.appMs));
        if (run.wallMs >= 0) {
            wall.push_back(run.wallMs);
            inApp.push_back(run.appMs);
        }
    }
    std::printf("median of %zu runs: %lld ms from process start, %lld ms from main()\n", wall.size(),
        static_cast<long long>(median(wall)), static_cast<long long>(median(inApp)));
    return 0;
}
