#pragma once

#include "cli/cli_options.h"
#include "cli/headless_services.h"
#include "chat/application/chat_transport.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

class SessionState;

// A failure that ends the run with this one-line reason.
class CliFailure : public std::runtime_error {
public:
    explicit CliFailure(const QString& reason, int exitCode = CliExit::failure)
        : std::runtime_error(reason.toStdString())
        , exitCode(exitCode)
    {
    }
    int exitCode;
};

// Waits for the session restore to settle and signs in. Throws CliFailure with the
// controller's own sentence when the server refuses.
QCoro::Task<void> cliSignIn(AuthController& auth, QString email, QString password);
// Opens the live channel with the signed-in token and waits until the server
// acknowledged it. Throws CliFailure when that does not happen within timeoutMs.
QCoro::Task<void> cliConnectLive(HeadlessServices services, int timeoutMs);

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
        QString text;
        bool announced = false;
        bool toolDone = false;
        QString verdict;
    };
    enum class Stream { none, out, err };

    QCoro::Task<void> _work(QString email, QString password);
    QCoro::Task<void> _sessions();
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

    void _write(Stream stream, const QString& text);
    void _line(const QString& text); // one complete line on standard error
    void _endOpenLine(); // ends the partial lines of both streams
    void _endErrLine();
    SessionState* _session() const;

    HeadlessServices _services;
    CliOptions _options;
    std::FILE* _out;
    std::FILE* _err;

    QString _sessionId;
    bool _waiting = false; // between sending and the end of the answer
    bool _dropped = false;
    bool _done = false;
    int _exitCode = CliExit::failure;
    QString _reason;
    QTimer _deadline;
    QHash<QString, Printed> _printed;
    // The entry whose text was last written to each stream, and whether its line is still open.
    QString _outId;
    bool _outPartial = false;
    QString _errId;
    bool _errPartial = false;
};
