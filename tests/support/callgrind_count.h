#pragma once

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Instruction counts under callgrind are stable on a busy machine, unlike times: cost
// checks compare them. Runs program under callgrind, counting only inside functions
// whose names match toggle, and returns the count, or -1 when the run fails (its
// standard error goes to a warning). standardOutput, when given, receives the
// program's output.
inline qint64 callgrindInstructions(const QString& valgrind, const QString& outFile, const QString& toggle,
    const QString& program, const QStringList& arguments, int timeoutMs,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    QByteArray* standardOutput = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(valgrind,
        QStringList { QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + outFile,
            QStringLiteral("--toggle-collect=") + toggle, program }
            + arguments);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError().right(2000);
        return -1;
    }
    if (standardOutput)
        *standardOutput = p.readAllStandardOutput();
    QFile file(outFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression totals(QStringLiteral("^(?:summary|totals): (\\d+)"), QRegularExpression::MultilineOption);
    const auto m = totals.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}
