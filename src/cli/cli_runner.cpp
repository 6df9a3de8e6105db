/*
 * Takes one command from sign-in to an exit code with coroutines and signals. run starts the
 * deadline, launches _work without awaiting it and waits for finished; _work signs in and passes
 * control to the command. A chat returns once its question is sent, and from then on server
 * events, connection changes or the deadline end the run. They all meet in _finish, which keeps
 * the first outcome and ignores later ones. Session events count just while _waiting is set, and a
 * dropped connection hands the ending over to _recoverAfterDrop.
 */
#include "cli/cli_runner.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "chat/application/session_state.h"
#include "cli/cli_format.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "transport/application/live_transport.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeDatabase>

using namespace std::chrono_literals;

namespace {

// What the kernel takes as an attachment.
const QStringList kImageTypes { QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
    QStringLiteral("image/webp") };
// A bound on what is read into memory; the server has its own, smaller limit.
constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;

// Gives the event as a T if it holds one and belongs to this session, otherwise null. The pointer
// leads into the event and must not outlive it.
template <class T>
const T* eventFor(const ServerEvent& event, const QString& sessionId)
{
    const T* e = std::get_if<T>(&event);
    return e && e->sessionId == sessionId ? e : nullptr;
}

} // namespace

// _output reads the member _options.raw, because the parameter has been moved from by then; this
// needs _options declared before _output.
CliRunner::CliRunner(HeadlessServices services, CliOptions options, std::FILE* out, std::FILE* err, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _options(std::move(options))
    , _output(out, err, _options.raw)
{
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        // With _waiting set the question has been sent, so the missing end of the answer is the
        // reason. Before that, the last disconnect is added if the transport is not signed in, as
        // it may explain the delay.
        if (_waiting) {
            _finish(CliExit::failure, QStringLiteral("no end of the answer within %1 s").arg(_options.timeoutSeconds));
            return;
        }
        QString reason = QStringLiteral("no result within %1 s").arg(_options.timeoutSeconds);
        if (_services.transport && _services.transport->state() != LiveState::authed && _services.transport->lastDisconnect())
            reason += QStringLiteral("; ") + *_services.transport->lastDisconnect();
        _finish(CliExit::failure, reason);
    });
}

QCoro::Task<int> CliRunner::run(QString email, QString password)
{
    // --timeout bounds the whole run: a sign-in or a listing whose answer never
    // ends counts too. The work runs on its own so that the deadline can end it.
    _deadline.start(std::chrono::seconds(_options.timeoutSeconds));
    _work(std::move(email), std::move(password));
    // _work runs at once up to its first suspension and may already have emitted finished.
    // Awaiting the signal after that would never end, since _finish has also stopped the deadline.
    if (!_done) {
        // The answer ends through events; wait for them.
        co_await qCoro(this, &CliRunner::finished);
    }
    // Reloads the chat started by itself (an answer that ended triggers one) finish
    // before the process ends, so nothing is cut off halfway.
    if (_services.chat)
        co_await _services.chat->settle();
    if (_exitCode != CliExit::ok && !_reason.isEmpty())
        _line(QStringLiteral("orvane-cli: ") + _reason);
    _output.finish();
    co_return _exitCode;
}

// The task is not awaited, so an exception leaving it would never reach run, which would then wait
// for the deadline. The handlers turn each failure into a _finish call; the specific ones come
// first because C++ tries them in order.
QCoro::Task<void> CliRunner::_work(QString email, QString password)
{
    try {
        co_await cliSignIn(*_services.auth, email, password);
        if (_options.command == QLatin1String("sessions"))
            co_await _sessions();
        else if (_options.command == QLatin1String("export"))
            co_await _export();
        else
            co_await _chat();
    } catch (const CliFailure& e) {
        _finish(e.exitCode, QString::fromStdString(e.what()));
    } catch (const KernelApiException& e) {
        _finish(CliExit::failure, oneLine(e.message()));
    } catch (const ChatTransportNotConnected&) {
        _finish(CliExit::failure, QStringLiteral("the live connection is not open"));
    } catch (const std::exception& e) {
        _finish(CliExit::failure, QString::fromUtf8(e.what()));
    }
}

// The image is checked before the live connection is opened, so a bad file ends the run early with
// the usage code. Returning from here does not end the run: the handlers connected below do.
QCoro::Task<void> CliRunner::_chat()
{
    std::optional<ImageAttachment> image;
    if (_options.imageFile) {
        QFile file(*_options.imageFile);
        if (!file.open(QIODevice::ReadOnly))
            throw CliFailure(QStringLiteral("cannot read the image %1").arg(*_options.imageFile), CliExit::usage);
        // Tested before readAll, so an oversized file is not loaded. The bound is 20971520 bytes,
        // and a file of exactly that size passes.
        if (file.size() > kMaxImageBytes)
            throw CliFailure(QStringLiteral("the image is larger than 20 MB"), CliExit::usage);
        const QByteArray bytes = file.readAll();
        // The type comes from the content, not the file name: a PNG named photo.txt is accepted as
        // image/png.
        const QString mime = QMimeDatabase().mimeTypeForData(bytes).name();
        if (!kImageTypes.contains(mime))
            throw CliFailure(QStringLiteral("the image must be PNG, JPEG, GIF or WebP"), CliExit::usage);
        image = ImageAttachment { mime, QString::fromLatin1(bytes.toBase64()) };
    }

    co_await cliConnectLive(_services, 20000);

    ChatController& chat = *_services.chat;
    if (_options.sessionId) {
        _sessionId = *_options.sessionId;
        co_await chat.resumeSession(_sessionId);
    } else {
        chat.startNewSession();
        _sessionId = *chat.activeSessionId();
    }
    // Looked up before anything is sent, whether the conversation was resumed or newly started.
    if (!_session())
        throw CliFailure(QStringLiteral("the conversation could not be opened"));
    _line(QStringLiteral("[session] ") + _sessionId);

    // The chat controller subscribed first, so these run after it applied each event.
    connect(_services.chatTransport.get(), &ChatTransport::serverEvent, this, &CliRunner::_onServerEvent);
    connect(_services.chatTransport.get(), &ChatTransport::stateChanged, this, &CliRunner::_onState);

    _markAllPrinted();
    // Set before sending, because _onServerEvent and _onState ignore everything while it is false;
    // an event arriving during the send would be lost.
    _waiting = true;
    chat.sendUserMessage(_options.text, image);
    _sync();
}

SessionState* CliRunner::_session() const
{
    return _sessionId.isEmpty() ? nullptr : _services.chat->session(_sessionId);
}

void CliRunner::_onServerEvent(const ServerEvent& event)
{
    if (_done || !_waiting)
        return;
    // Handled ahead of the session filter, so it leads to a sync without its session being
    // compared.
    if (std::holds_alternative<ScheduledTaskCompletedEvent>(event)) {
        _sync();
        return;
    }
    if (const auto* error = std::get_if<ErrorEvent>(&event); error && !error->sessionId) {
        // The engine has no conversation to put it in, but it is the server's answer to this run.
        _waiting = false;
        const QString what = !error->message.isEmpty() ? oneLine(error->message) : error->code.value_or(QStringLiteral("no details"));
        _finish(CliExit::failure, QStringLiteral("the server reported an error: ") + what);
        return;
    }
    if (sessionIdOf(event) != _sessionId)
        return;
    if (_dropped)
        return; // the reload after reconnecting decides
    // Runs before the branches below, so what it prints comes ahead of their lines and of the
    // _finish call.
    _sync();

    if (eventFor<PermissionRequest>(event, _sessionId)) {
        _answerPermission();
    } else if (eventFor<QuestionRequest>(event, _sessionId)) {
        _answerQuestion();
    } else if (eventFor<TodoUpdate>(event, _sessionId)) {
        _printTodos();
    } else if (const auto* verdict = eventFor<VerifyVerdict>(event, _sessionId)) {
        _line(QStringLiteral("[verdict] ") + verdict->action
            + (verdict->deficiency.isEmpty() ? QString() : QStringLiteral(": ") + oneLine(verdict->deficiency)));
    } else if (eventFor<AnswerReplace>(event, _sessionId)) {
        // What was printed of the answer is withdrawn; its replacement starts on a line of its own.
        _output.endTextLine();
        _line(QStringLiteral("[answer replaced]"));
    } else if (const auto* error = eventFor<ErrorEvent>(event, _sessionId)) {
        _waiting = false;
        _finish(CliExit::failure, QStringLiteral("the agent reported an error: ") + oneLine(error->message));
    } else if (const auto* stop = eventFor<MessageStop>(event, _sessionId)) {
        // A cancelled answer also ends with the ok code; the extra line tells it apart. Token
        // counts that were not sent are shown as 0.
        _waiting = false;
        if (stop->stopReason == QLatin1String("cancelled"))
            _line(QStringLiteral("[cancelled]"));
        _line(QStringLiteral("[done] prompt tokens %1, completion tokens %2")
                  .arg(stop->promptTokens.value_or(0))
                  .arg(stop->completionTokens.value_or(0)));
        if (_options.json)
            _printRows();
        _finish(CliExit::ok);
    }
}

// Starts the recovery once per run: _dropped stays set, so a closed state followed by an error
// state does not start a second one.
void CliRunner::_onState(ChatTransport::LiveState state)
{
    if (_done || !_waiting || _dropped)
        return;
    if (state != ChatTransport::LiveState::closed && state != ChatTransport::LiveState::error)
        return;
    // The chat controller has just added its connection-lost notice.
    _sync();
    _dropped = true;
    _line(QStringLiteral("[connection] lost during the answer; reconnecting"));
    _recoverAfterDrop();
}

// Waits for the transport to sign in again, reloads the conversation and prints what it holds. The
// deadline keeps running meanwhile, so _done is checked again after each wait.
QCoro::Task<void> CliRunner::_recoverAfterDrop()
{
    try {
        QElapsedTimer clock;
        clock.start();
        // The transport reconnects on its own, with back-off.
        while (_services.transport->state() != LiveState::authed) {
            if (_done)
                co_return;
            // Waiting cannot mend a rejected sign-in, so this gives up before the 30 s are over.
            if (_services.transport->state() == LiveState::error && _services.transport->lastError()
                && _services.transport->lastError()->startsWith(QLatin1String("auth_rejected")))
                throw CliFailure(QStringLiteral("the connection was lost and the session has ended"));
            // Measured from the drop and looked at about every 20 ms; a shorter time left on the
            // deadline ends the run first.
            if (clock.elapsed() > 30000)
                throw CliFailure(QStringLiteral("the connection was lost and did not come back within 30 s"));
            co_await QCoro::sleepFor(20ms);
        }
        _line(QStringLiteral("[connection] back; reloading the conversation"));
        co_await _services.chat->resumeSession(_sessionId);
        if (_done)
            co_return;
        _waiting = false;
        if (_options.json) {
            _printRows();
        } else if (SessionState* s = _session()) {
            // Show what the reload holds of the interrupted answer.
            const ChatMessageList& list = s->messages()->list();
            // Searches from the newest message back and stops at the first user message, so an
            // older answer is not taken for the interrupted one. With user, assistant, user in the
            // list, nothing is printed.
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if ((*it)->role == MessageRole::assistant) {
                    _line(QStringLiteral("[connection] the answer as the server kept it:"));
                    _output.endTextLine();
                    _output.text((*it)->text);
                    break;
                }
                if ((*it)->role == MessageRole::user)
                    break;
            }
        }
        // Even a successful reload yields code 3 instead of 0, so a calling script can tell that
        // the answer was interrupted.
        _finish(CliExit::connectionLost,
            QStringLiteral("the connection was lost during the answer; the conversation was reloaded"));
    } catch (const CliFailure& e) {
        _finish(e.exitCode, QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        _finish(CliExit::failure, QString::fromUtf8(e.what()));
    }
}

// The first call decides the code and the reason. Both are stored before finished is emitted,
// because run reads them once the signal wakes it.
void CliRunner::_finish(int code, const QString& reason)
{
    if (_done)
        return;
    _done = true;
    _waiting = false;
    _deadline.stop();
    _exitCode = code;
    _reason = reason;
    emit finished();
}
