#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a program with its standard output and/or standard error on a pseudo-terminal, the
// other streams on pipes. The terminal's output processing is off, so `terminal` holds the
// bytes exactly as the program wrote them (a line break is not turned into CR LF).
struct TerminalRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray terminal; // what reached the terminal
    QByteArray out;      // standard output when it was a pipe
    QByteArray err;      // standard error when it was a pipe
    QString error;       // why the run could not start
};

TerminalRun runOnTerminal(const QString& program, const QStringList& args, const QProcessEnvironment& env,
    bool outOnTerminal, bool errOnTerminal, int timeoutMs = 60000);
