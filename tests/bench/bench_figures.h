#pragma once

// What every benchmark hands to scripts/bench: one line per figure,
//   @figure <name> | <value> | <budget> | MET, MISSED or -
// and the memory of a process as the kernel counts it.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QStringList>
#include <QString>
#include <cstdio>
#include <functional>
#include <optional>

namespace bench {

inline void figure(const QString& name, const QString& value, const QString& budget = QStringLiteral("-"),
    std::optional<bool> met = std::nullopt)
{
    const char* word = !met ? "-" : *met ? "MET" : "MISSED";
    std::printf("@figure %s | %s | %s | %s\n", qPrintable(name), qPrintable(value), qPrintable(budget), word);
    std::fflush(stdout);
}

inline QString mb(double kb) { return QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB"); }

struct Memory {
    // Pages only this process maps and has written: what it alone costs. Clean file
    // pages that happen to be mapped by no other process are left out: they come and
    // go with whatever else runs (a second Qt process halves them) and the kernel
    // can drop them at any time.
    qint64 privateKb = 0;
    qint64 pssKb = 0; // its share of every page it maps
};

// From /proc/PID/smaps_rollup; "self" for this process.
inline Memory memoryOf(const QString& pid = QStringLiteral("self"))
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory m;
    if (!file.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qint64 kb = line.split(':').value(1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("Private_Dirty:"))
            m.privateKb += kb;
        else if (line.startsWith("Pss:"))
            m.pssKb += kb;
    }
    return m;
}

// The app's cache folder for this run: ORVANE_BENCH_CACHE_DIR (scripts/bench sets it,
// so that every app process of a run finds what the first one compiled), else `own`.
inline QString appCacheDir(const QString& own)
{
    return qEnvironmentVariableIsSet("ORVANE_BENCH_CACHE_DIR") ? qEnvironmentVariable("ORVANE_BENCH_CACHE_DIR") : own;
}

// A probe's environment: its settings and data in `home`, and a single-instance
// socket of its own, so it never meets an app that is already running.
inline QProcessEnvironment probeEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", appCacheDir(home.filePath("cache")));
    env.insert("ORVANE_INSTANCE_DIR", home.filePath("run"));
    return env;
}

// Starts an app probe (behind ORVANE_BENCH_WRAP when set, e.g. a profiler) and hands
// every line it prints to `onLine` until it exits. False when it did not start.
inline bool runProbe(QProcess& probe, const QStringList& command, const std::function<void(const QByteArray&)>& onLine)
{
    QStringList full = QProcess::splitCommand(qEnvironmentVariable("ORVANE_BENCH_WRAP"));
    full << command;
    probe.start(full.takeFirst(), full);
    if (!probe.waitForStarted(10000)) {
        std::fprintf(stderr, "the app did not start\n");
        return false;
    }
    QByteArray pending;
    while (probe.state() != QProcess::NotRunning || probe.bytesAvailable() > 0) {
        probe.waitForReadyRead(500);
        pending += probe.readAll();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            onLine(line);
            std::fflush(stdout);
        }
    }
    return true;
}

} // namespace bench
