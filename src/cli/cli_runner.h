#pragma once

#include "cli/cli_connect.h"
#include "cli/cli_failure.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/headless_services.h"
#include "chat/application/chat_transport.h"
#include "chat/domain/chat_message.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <cstdio>

class SessionState;

// Runs one command over the headless services and yields the exit code. Output
// goes to the given streams; nothing it prints carries a token or a password.
class CliRunner : public QObject {
    Q_OBJECT
public:
    CliRunner(HeadlessServices services, CliOptions options, std::FILE* out = stdout, std::FILE* err = stderr,
        QObject* parent = nullptr);

    QCoro::Task<int> run(QString email, QString password);

signals:
    void finished();

private:
    struct Printed {
        QString text; // user and system entries
        bool announced = false;
        bool toolDone = false;
        QString verdict;
        // Streamed entries: the entry and how much of its text was printed. A copy of
        // the text would make every delta copy the whole answer.
        ChatMessagePtr entry;
        qsizetype length = 0;
    };

    QCoro::Task<void> _work(QString email, QString password);
    QCoro::Task<void> _sessions();
    QCoro::Task<void> _export();
    QCoro::Task<void> _chat();
    QCoro::Task<void> _recoverAfterDrop();
    void _onServerEvent(const ServerEvent& event);
    void _onState(ChatTransport::LiveState state);
    void _answerPermission();
    void _answerQuestion();
    void _printTodos();
    void _sync();
    void _markAllPrinted();
    void _printRows();
    void _finish(int code, const QString& reason = {});
    void _line(const QString& text) { _output.line(text); }
    SessionState* _session() const;

    HeadlessServices _services;
    CliOptions _options;
    CliOutput _output;

    QString _sessionId;
    bool _waiting = false; // between sending and the end of the answer
    bool _dropped = false;
    bool _done = false;
    int _exitCode = CliExit::failure;
    QString _reason;
    QTimer _deadline;
    QHash<QString, Printed> _printed;
};
