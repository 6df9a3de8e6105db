/*
 * Starts a program with the chosen output streams attached to a pseudo-terminal and collects what
 * it writes until it ends or the time is up. The parent reads the master side through drain()
 * while it waits, and QProcess gathers the streams left on pipes. The terminal has to be set up
 * before the start, and its slave side stays open until the last drain.
 */
#include "support/terminal_process.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Relies on a non-blocking descriptor: on a blocking one the read after the last byte would hang.
// The loop count bounds the work when the writer never pauses.
void drain(int master, QByteArray& into)
{
    char buffer[4096];
    for (int i = 0; i < 100000; ++i) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            return; // EAGAIN: nothing more for now
        into.append(buffer, qsizetype(n));
    }
}

} // namespace

TerminalRun runOnTerminal(const QString& program, const QStringList& args, const QProcessEnvironment& env,
    bool outOnTerminal, bool errOnTerminal, int timeoutMs)
{
    TerminalRun run;
    int master = -1;
    int slave = -1;
    struct winsize size {};
    size.ws_row = 50;
    size.ws_col = 200;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        run.error = QStringLiteral("openpty failed: %1").arg(errno);
        return run;
    }
    struct termios mode {};
    ::tcgetattr(slave, &mode);
    mode.c_oflag &= ~tcflag_t(OPOST);
    ::tcsetattr(slave, TCSANOW, &mode);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    QProcess process;
    process.setProcessEnvironment(env);
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([slave, outOnTerminal, errOnTerminal] {
        // QProcess has already placed its pipes on these descriptors, so dup2 replaces the pipe
        // and the matching out or err stays empty.
        if (outOnTerminal)
            ::dup2(slave, STDOUT_FILENO);
        if (errOnTerminal)
            ::dup2(slave, STDERR_FILENO);
        ::close(slave);
    });
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        run.error = process.errorString();
    } else {
        // The slave stays open here until the end, so nothing written is lost when the child exits.
        QElapsedTimer clock;
        clock.start();
        // Draining between short waits keeps the terminal's buffer from filling up, which would
        // block the child in its write.
        while (!process.waitForFinished(10)) {
            drain(master, run.terminal);
            if (clock.elapsed() > timeoutMs) {
                process.kill();
                process.waitForFinished(5000);
                break;
            }
        }
        // After a timeout the clock is past the limit, so finished stays false even though the
        // kill ended the process.
        run.finished = process.state() == QProcess::NotRunning && clock.elapsed() <= timeoutMs;
        drain(master, run.terminal);
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
    }
    ::close(slave);
    ::close(master);
    return run;
}
