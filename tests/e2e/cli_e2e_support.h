#pragma once

// Runs orvane-cli against a reference kernel and reads what it printed.

#include "chat/data/transcript_mapper.h"
#include "chat/domain/transcript_page.h"
#include "kernel/kernel_test_client.h"
#include "support/kernel_process.h"
#include "support/terminal_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest>

struct CliRun {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;

    QString describe() const
    {
        return QStringLiteral("exit %1\n--- stdout\n%2\n--- stderr\n%3")
            .arg(exitCode)
            .arg(QString::fromUtf8(out), QString::fromUtf8(err));
    }
    // The id that "[session] ID" named on standard error.
    QString sessionId() const
    {
        const auto m = QRegularExpression(QStringLiteral("^\\[session\\] (\\S+)$"), QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(err));
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // Standard output as JSON lines.
    QList<Json> jsonLines() const
    {
        QList<Json> lines;
        for (const QByteArray& line : out.split('\n'))
            if (!line.trimmed().isEmpty())
                lines << Json::parse(line.toStdString(), nullptr, false);
        return lines;
    }
};

// What must match between a printed entry and a stored one: role, text, tool and outcome.
inline QString keyOf(const Json& m)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QString::fromStdString(m.value("role", "")), QString::fromStdString(m.value("text", "")),
            QString::fromStdString(m.value("toolName", "")))
        .arg(m.value("toolErrored", false));
}

inline QString keyOf(const ChatMessage& m)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(messageRoleName(m.role), m.text, m.toolName.value_or(QString()))
        .arg(m.role == MessageRole::tool && m.toolErrored);
}

inline QString cliPath()
{
    return qEnvironmentVariable("ORVANE_BIN_DIR") + QStringLiteral("/orvane-cli");
}

// Credentials go through the environment only, as in real use.
inline QProcessEnvironment cliEnvironment(const QString& email, const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORVANE_EMAIL"));
    env.remove(QStringLiteral("ORVANE_PASSWORD"));
    if (!email.isNull())
        env.insert(QStringLiteral("ORVANE_EMAIL"), email);
    if (!password.isNull())
        env.insert(QStringLiteral("ORVANE_PASSWORD"), password);
    return env;
}

// How the test waits for the command line: blocked, or running its own event loop so
// that a server staged in the test answers meanwhile.
enum class WhileWaiting { Block, ServeEvents };

inline CliRun runCli(const QStringList& args, const QString& email, const QString& password, int timeoutMs = 60000,
    WhileWaiting waiting = WhileWaiting::Block)
{
    QProcess process;
    process.setProcessEnvironment(cliEnvironment(email, password));
    process.start(cliPath(), args);
    CliRun run;
    if (!process.waitForStarted(10000))
        return run;
    run.finished = waiting == WhileWaiting::Block
        ? process.waitForFinished(timeoutMs)
        : QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The same with standard output and/or standard error on a terminal.
inline TerminalRun runCliOnTerminal(const QStringList& args, const QString& email, const QString& password,
    bool outOnTerminal, bool errOnTerminal, int timeoutMs = 60000)
{
    return runOnTerminal(cliPath(), args, cliEnvironment(email, password), outOnTerminal, errOnTerminal, timeoutMs);
}

// The kernel's stored transcript of a conversation, as the client maps it.
inline ChatMessageList kernelTranscript(KernelHttp& http, const TestAccount& account, const QString& sessionId)
{
    const HttpResult result = http.get(QStringLiteral("/v1/sessions/%1/transcript?limit=200").arg(sessionId), account.accessToken);
    if (result.status != 200)
        return {};
    return TranscriptMapper().toMessages(TranscriptPage::fromJson(result.body).entries);
}

// The entries of printed display rows, in order.
inline QList<Json> rowMessages(const QList<Json>& rows)
{
    QList<Json> messages;
    for (const Json& row : rows)
        for (const Json& m : row.value("messages", Json::array()))
            messages << m;
    return messages;
}
