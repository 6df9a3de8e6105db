/*
 * Runs the orvane-kernel program as a child process and finds out where it listens. start()
 * launches it on a loopback port and reads its standard output until the ready line gives the
 * address, from which url() and wsUrl() answer. Arguments and environment are remembered so that
 * restart() can repeat the launch. stop() drops the process object but keeps the address and the
 * collected standard error; both are cleared by the next start().
 */
#include "support/kernel_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>

KernelProcess::KernelProcess()
    : _dir(std::make_unique<QTemporaryDir>())
{
}

KernelProcess::~KernelProcess() { stop(); }

QString KernelProcess::binaryPath()
{
    const QString binDir = qEnvironmentVariable("ORVANE_BIN_DIR");
    return QDir(binDir.isEmpty() ? QStringLiteral(".") : binDir).filePath(QStringLiteral("orvane-kernel"));
}

QString KernelProcess::dataDir() const { return _dir->path(); }

bool KernelProcess::isRunning() const { return _process && _process->state() != QProcess::NotRunning; }

QUrl KernelProcess::wsUrl() const
{
    QUrl ws = _url;
    ws.setScheme(_url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    ws.setPath(QStringLiteral("/ws"));
    return ws;
}

bool KernelProcess::start(const QStringList& extraArgs, const QMap<QString, QString>& extraEnv, int timeoutMs)
{
    stop();
    _args = extraArgs;
    _env = extraEnv;
    _error.clear();
    _stderr.clear();
    _url = QUrl();
    if (!_dir->isValid()) {
        _error = QStringLiteral("no temporary folder");
        return false;
    }

    _process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = _env.cbegin(); it != _env.cend(); ++it)
        env.insert(it.key(), it.value());
    _process->setProcessEnvironment(env);
    QObject::connect(_process.get(), &QProcess::readyReadStandardError, _process.get(),
        [this] { _stderr += _process->readAllStandardError(); });

    QStringList args { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(_listenPort), QStringLiteral("--data"), _dir->path() };
    args += _args;
    _process->start(binaryPath(), args);
    if (!_process->waitForStarted(timeoutMs)) {
        _error = QStringLiteral("cannot start %1: %2").arg(binaryPath(), _process->errorString());
        return false;
    }

    const QByteArray marker = "orvane-kernel listening on ";
    QByteArray out;
    // The clock for the ready line begins after the process has started, so the two waits together
    // can take up to about twice timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    // Complete lines are parsed before the process state is checked, so a ready line printed just
    // before an exit is still found. A partial line stays in the buffer until more output
    // completes it.
    while (!deadline.hasExpired()) {
        const int newline = out.indexOf('\n');
        if (newline >= 0) {
            const QByteArray line = out.left(newline).trimmed();
            if (line.startsWith(marker)) {
                _url = QUrl(QString::fromUtf8(line.mid(marker.size())));
                return _url.isValid();
            }
            out.remove(0, newline + 1);
            continue;
        }
        if (_process->state() == QProcess::NotRunning)
            break;
        // Waits in slices of 1 to 200 ms: with 5000 ms left it waits at most 200, with 50 left at
        // most 50.
        _process->waitForReadyRead(int(qBound<qint64>(qint64(1), deadline.remainingTime(), qint64(200))));
        out += _process->readAllStandardOutput();
    }
    _stderr += _process->readAllStandardError();
    _error = QStringLiteral("the kernel did not report ready: %1").arg(QString::fromUtf8(_stderr));
    stop();
    return false;
}

bool KernelProcess::restart(int timeoutMs, bool samePort)
{
    const QStringList args = _args;
    const QMap<QString, QString> env = _env;
    stop();
    // The old port must be read before start() clears _url. Without a known address port(0) gives
    // 0, which asks for any free port.
    _listenPort = samePort ? _url.port(0) : 0;
    const bool started = start(args, env, timeoutMs);
    _listenPort = 0;
    return started;
}

void KernelProcess::kill(int timeoutMs)
{
    if (!_process || _process->state() == QProcess::NotRunning)
        return;
    _process->kill();
    _process->waitForFinished(timeoutMs);
    _stderr += _process->readAllStandardError();
}

bool KernelProcess::stop(int timeoutMs)
{
    if (!_process)
        return true;
    bool clean = true;
    if (_process->state() != QProcess::NotRunning) {
        _process->terminate();
        if (!_process->waitForFinished(timeoutMs)) {
            _process->kill();
            _process->waitForFinished(timeoutMs);
            clean = false;
        }
    }
    // After kill() the exit status is a crash, so stop() then returns false; a process that
    // already ended by itself with code 0 counts as clean.
    clean = clean && _process->exitStatus() == QProcess::NormalExit && _process->exitCode() == 0;
    _stderr += _process->readAllStandardError();
    _process.reset();
    return clean;
}
