// Time from starting the app to the first drawn frame of the sign-in page, and the
// memory of that page, each against a bare Material window (bare_window) started the
// same way in turns with it, so that a busy machine slows both alike. Starts
// build/bin/orvane several times under the current display (run it under xvfb-run),
// each with a fresh home folder where the privacy terms are already accepted and
// with caches kept from run to run (the first start is reported apart), and prints
// the figures. No assertion: a figure for people to compare.
//
//   xvfb-run -a bench_startup [RUNS]

#include "bench_figures.h"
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
    bench::Memory memory; // once the page has settled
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

Run runOnce(const QString& app, const QString& cacheDir)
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
    // The caches outlive the run, as on a user's machine: the compiled shaders of
    // the graphics driver and of Qt are kept there after the first start.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheDir);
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
            // Fonts, the cursor's blink and late bindings settle within a second.
            process.waitForFinished(1500);
            run.memory = bench::memoryOf(QString::number(process.processId()));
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
    const QString dir = QCoreApplication::applicationDirPath();
    const QString binaries[2] = { dir + QStringLiteral("/orvane"), dir + QStringLiteral("/bare_window") };
    const char* names[2] = { "app", "bare window" };

    // A fresh profile every run (the privacy terms accepted, nothing signed in), and
    // caches kept across the runs: the first start fills them, as the first start
    // after installing does; it is told apart, the usual start is the figure.
    // Each program has a folder of its own, so that neither starts on what the
    // other compiled.
    QTemporaryDir ownCaches;
    const QString caches[2] = { bench::appCacheDir(ownCaches.filePath(QStringLiteral("app"))),
        ownCaches.filePath(QStringLiteral("bare")) };
    qint64 firstWall[2] = { -1, -1 };
    for (int which = 0; which < 2; ++which) {
        const Run run = runOnce(binaries[which], caches[which]);
        firstWall[which] = run.wallMs;
        std::printf("first start, %s (caches empty): process start to sign-in frame %lld ms (in-app %lld ms)\n",
            names[which], static_cast<long long>(run.wallMs), static_cast<long long>(run.appMs));
    }
    std::vector<qint64> wall[2], inApp[2], privateKb[2], pssKb[2];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Run run = runOnce(binaries[which], caches[which]);
            std::printf("run %d, %s: process start to sign-in frame %lld ms (in-app %lld ms), private %.1f MB, PSS %.1f MB\n",
                i + 1, names[which], static_cast<long long>(run.wallMs), static_cast<long long>(run.appMs),
                run.memory.privateKb / 1024.0, run.memory.pssKb / 1024.0);
            if (run.wallMs < 0)
                continue;
            wall[which].push_back(run.wallMs);
            inApp[which].push_back(run.appMs);
            privateKb[which].push_back(run.memory.privateKb);
            pssKb[which].push_back(run.memory.pssKb);
        }
    }
    for (int which = 0; which < 2; ++which)
        std::printf("%s, median of %zu runs: %lld ms from process start, %lld ms from main()\n", names[which],
            wall[which].size(), static_cast<long long>(median(wall[which])), static_cast<long long>(median(inApp[which])));
    if (wall[0].empty() || wall[1].empty())
        return 1;

    const double ratio = double(median(wall[0])) / double(median(wall[1]));
    bench::figure(QStringLiteral("1 start-up to the sign-in frame / bare window"),
        QStringLiteral("%1 ms / %2 ms = %3").arg(median(wall[0])).arg(median(wall[1])).arg(ratio, 0, 'f', 2),
        QStringLiteral("<= 1.30"), ratio <= 1.3);
    if (firstWall[0] > 0 && firstWall[1] > 0)
        bench::figure(QStringLiteral("1 first start after installing (caches empty) / bare window"),
            QStringLiteral("%1 ms / %2 ms = %3").arg(firstWall[0]).arg(firstWall[1]).arg(double(firstWall[0]) / double(firstWall[1]), 0, 'f', 2));
    const qint64 overPrivate = median(privateKb[0]) - median(privateKb[1]);
    bench::figure(QStringLiteral("2 sign-in page private memory - bare window"),
        QStringLiteral("%1 - %2 = %3").arg(bench::mb(median(privateKb[0])), bench::mb(median(privateKb[1])), bench::mb(overPrivate)),
        QStringLiteral("<= 30 MB"), overPrivate <= 30 * 1024);
    bench::figure(QStringLiteral("2 sign-in page PSS - bare window"),
        QStringLiteral("%1 - %2 = %3").arg(bench::mb(median(pssKb[0])), bench::mb(median(pssKb[1])),
            bench::mb(median(pssKb[0]) - median(pssKb[1]))));
    // For the figures measured inside the app (the shell, a long conversation).
    std::printf("@value bare_private_kb %lld\n@value bare_pss_kb %lld\n", static_cast<long long>(median(privateKb[1])),
        static_cast<long long>(median(pssKb[1])));
    return 0;
}
