#include "cli/cli_runner.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_controller.h"
#include "chat/application/session_state.h"
#include "cli/display_rows_json.h"
#include "cli/session_list_line.h"
#include "core/json/json.h"
#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "transport/application/live_transport.h"

#include <QCoroSignal>
#include <algorithm>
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

QString compact(const Json& value, int limit = 160)
{
    QString text = QString::fromStdString(value.dump());
    if (text.size() > limit)
        text = text.left(limit - 1) + QChar(0x2026);
    return text;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

template <class T>
const T* eventFor(const ServerEvent& event, const QString& sessionId)
{
    const T* e = std::get_if<T>(&event);
    return e && e->sessionId == sessionId ? e : nullptr;
}

} // namespace

QCoro::Task<void> cliSignIn(AuthController& auth, QString email, QString password)
{
    // The start hook restores a stored session first; with nothing stored it ends signed out.
    for (int i = 0; auth.booting() && i < 1000; ++i)
        co_await QCoro::sleepFor(10ms);
    const bool ok = co_await auth.login(email, password, false);
    password.fill(QLatin1Char(' '));
    if (!ok) {
        if (auth.pendingDeletion())
            throw CliFailure(QStringLiteral("sign-in failed: this account is scheduled for deletion"));
        const QString why = auth.errorText();
        throw CliFailure(QStringLiteral("sign-in failed: ") + (why.isEmpty() ? QStringLiteral("unknown error") : oneLine(why)));
    }
}

QCoro::Task<void> cliConnectLive(HeadlessServices services, int timeoutMs)
{
    const std::optional<QString> token = services.auth->currentToken();
    if (!token)
        throw CliFailure(QStringLiteral("not signed in"));
    co_await services.transport->connect(*token);
    QElapsedTimer clock;
    clock.start();
    while (services.transport->state() != LiveState::authed) {
        if (services.transport->state() == LiveState::error)
            throw CliFailure(QStringLiteral("the live connection failed: ")
                + services.transport->lastError().value_or(QStringLiteral("unknown error")));
        if (clock.elapsed() > timeoutMs)
            throw CliFailure(QStringLiteral("the live connection was not accepted within %1 s").arg(timeoutMs / 1000));
        co_await QCoro::sleepFor(10ms);
    }
}

CliRunner::CliRunner(HeadlessServices services, CliOptions options, std::FILE* out, std::FILE* err, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _options(std::move(options))
    , _out(out)
    , _err(err)
{
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] {
        _finish(CliExit::failure, QStringLiteral("no end of the answer within %1 s").arg(_options.timeoutSeconds));
    });
}

QCoro::Task<int> CliRunner::run(QString email, QString password)
{
    try {
        co_await cliSignIn(*_services.auth, email, password);
        if (_options.command == QLatin1String("sessions"))
            co_await _sessions();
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
    if (!_done) {
        // The answer ends through events; wait for them.
        co_await qCoro(this, &CliRunner::finished);
    }
    // Reloads the chat started by itself (an answer that ended triggers one) finish
    // before the process ends, so nothing is cut off halfway.
    if (_services.chat)
        co_await _services.chat->settle();
    _endOpenLine();
    if (_exitCode != CliExit::ok && !_reason.isEmpty())
        std::fprintf(_err, "orvane-cli: %s\n", _reason.toUtf8().constData());
    std::fflush(_err);
    std::fflush(_out);
    co_return _exitCode;
}

// ---- sessions

QCoro::Task<void> CliRunner::_sessions()
{
    std::optional<QString> cursor;
    for (int page = 0; page < 1000; ++page) {
        const Json body = co_await _services.http->getJson(KernelApiEndpoints::sessionsList(cursor));
        const Json items = body.is_object() ? body.value("items", Json::array()) : Json::array();
        if (!items.is_array())
            throw CliFailure(QStringLiteral("the server sent an unreadable conversation list"));
        for (const Json& item : items) {
            if (!item.is_object())
                continue;
            if (_options.json) {
                _write(Stream::out, QString::fromStdString(item.dump()) + QLatin1Char('\n'));
                continue;
            }
            _write(Stream::out, sessionListLine(item));
        }
        cursor = json::string(body, "nextCursor");
        if (!cursor)
            break;
    }
    _finish(CliExit::ok);
}

// ---- chat

QCoro::Task<void> CliRunner::_chat()
{
    std::optional<ImageAttachment> image;
    if (_options.imageFile) {
        QFile file(*_options.imageFile);
        if (!file.open(QIODevice::ReadOnly))
            throw CliFailure(QStringLiteral("cannot read the image %1").arg(*_options.imageFile), CliExit::usage);
        if (file.size() > kMaxImageBytes)
            throw CliFailure(QStringLiteral("the image is larger than 20 MB"), CliExit::usage);
        const QByteArray bytes = file.readAll();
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
    if (!_session())
        throw CliFailure(QStringLiteral("the conversation could not be opened"));
    _line(QStringLiteral("[session] ") + _sessionId);

    // The chat controller subscribed first, so these run after it applied each event.
    connect(_services.chatTransport.get(), &ChatTransport::serverEvent, this, &CliRunner::_onServerEvent);
    connect(_services.chatTransport.get(), &ChatTransport::stateChanged, this, &CliRunner::_onState);

    _markAllPrinted();
    _waiting = true;
    _deadline.start(std::chrono::seconds(_options.timeoutSeconds));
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
    if (std::holds_alternative<ScheduledTaskCompletedEvent>(event)) {
        _sync();
        return;
    }
    if (sessionIdOf(event) != _sessionId)
        return;
    if (_dropped)
        return; // the reload after reconnecting decides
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
    } else if (const auto* error = eventFor<ErrorEvent>(event, _sessionId)) {
        _waiting = false;
        _finish(CliExit::failure, QStringLiteral("the agent reported an error: ") + oneLine(error->message));
    } else if (const auto* stop = eventFor<MessageStop>(event, _sessionId)) {
        _waiting = false;
        _endOpenLine();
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

QCoro::Task<void> CliRunner::_recoverAfterDrop()
{
    try {
        QElapsedTimer clock;
        clock.start();
        // The transport reconnects on its own, with back-off.
        while (_services.transport->state() != LiveState::authed) {
            if (_done)
                co_return;
            if (_services.transport->state() == LiveState::error && _services.transport->lastError()
                && _services.transport->lastError()->startsWith(QLatin1String("auth_rejected")))
                throw CliFailure(QStringLiteral("the connection was lost and the session has ended"));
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
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if ((*it)->role == MessageRole::assistant) {
                    _line(QStringLiteral("[connection] the answer as the server kept it:"));
                    _write(Stream::out, (*it)->text + QLatin1Char('\n'));
                    break;
                }
                if ((*it)->role == MessageRole::user)
                    break;
            }
        }
        _finish(CliExit::connectionLost,
            QStringLiteral("the connection was lost during the answer; the conversation was reloaded"));
    } catch (const CliFailure& e) {
        _finish(e.exitCode, QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        _finish(CliExit::failure, QString::fromUtf8(e.what()));
    }
}

void CliRunner::_answerPermission()
{
    SessionState* s = _session();
    if (!s || !s->activePermissionRequest())
        return;
    const PermissionRequest request = *s->activePermissionRequest();
    const QString who = request.agentId ? QStringLiteral(" (sub-agent %1)").arg(*request.agentId) : QString();
    const QString what = QStringLiteral("[permission] ") + request.toolName + who + QLatin1Char(' ') + compact(request.input);
    try {
        if (_options.approve && *_options.approve != QLatin1String("deny")) {
            _line(what + QStringLiteral(": allowed (") + *_options.approve + QLatin1Char(')'));
            _services.chat->respondPermission(request.requestId, QStringLiteral("allow"), *_options.approve);
        } else {
            _line(what + (_options.approve ? QStringLiteral(": denied") : QStringLiteral(": denied (no --approve given)")));
            _services.chat->respondPermission(request.requestId, QStringLiteral("deny"), QStringLiteral("once"));
        }
    } catch (const ChatTransportNotConnected&) {
        _line(QStringLiteral("[permission] could not be answered: the live connection is not open"));
    }
}

void CliRunner::_answerQuestion()
{
    SessionState* s = _session();
    if (!s || !s->activeQuestionRequest())
        return;
    const QuestionRequest request = *s->activeQuestionRequest();
    std::vector<std::pair<QString, QString>> answers;
    QStringList unanswered;
    for (const Json& q : request.questions) {
        const QString text = json::string(q, "question").value_or(QString());
        const auto given = std::find_if(_options.answers.begin(), _options.answers.end(),
            [&](const auto& a) { return a.first == text; });
        if (given == _options.answers.end()) {
            unanswered << text;
            continue;
        }
        answers.push_back(*given);
        _line(QStringLiteral("[question] ") + oneLine(text) + QStringLiteral(" = ") + oneLine(given->second));
    }
    if (answers.empty())
        _line(QStringLiteral("[question] skipped (no --answer given)"));
    for (const QString& text : std::as_const(unanswered))
        _line(QStringLiteral("[question] not answered: ") + oneLine(text));
    try {
        _services.chat->respondQuestion(request.requestId, answers);
    } catch (const ChatTransportNotConnected&) {
        _line(QStringLiteral("[question] could not be answered: the live connection is not open"));
    }
}

void CliRunner::_printTodos()
{
    SessionState* s = _session();
    if (!s)
        return;
    _line(QStringLiteral("[todo]"));
    for (const Json& item : s->todos()->list()) {
        const QString status = json::string(item, "status").value_or(QString());
        const QString mark = status == QLatin1String("completed") ? QStringLiteral("[x]")
            : status == QLatin1String("in_progress")              ? QStringLiteral("[~]")
                                                                  : QStringLiteral("[ ]");
        _line(QStringLiteral("  ") + mark + QLatin1Char(' ') + oneLine(json::string(item, "content").value_or(QString())));
    }
}

void CliRunner::_markAllPrinted()
{
    SessionState* s = _session();
    if (!s)
        return;
    for (const ChatMessagePtr& m : s->messages()->list())
        _printed.insert(m->id, Printed { m->text, true, m->toolCompleted || m->toolErrored, m->verdictAction.value_or(QString()) });
}

// Prints what changed in the conversation since the last call, from the entries
// the chat engine keeps: answer text to standard output, the rest to standard error.
void CliRunner::_sync()
{
    SessionState* s = _session();
    if (!s)
        return;
    for (const ChatMessagePtr& m : s->messages()->list()) {
        Printed& p = _printed[m->id];
        switch (m->role) {
        case MessageRole::user:
            p.announced = true;
            p.text = m->text;
            break;
        case MessageRole::assistant:
        case MessageRole::thinking:
        case MessageRole::verify: {
            const bool answer = m->role == MessageRole::assistant;
            if (answer && _options.json) {
                p.text = m->text;
                break;
            }
            if (m->text == p.text)
                break;
            const bool replaced = p.announced && !m->text.startsWith(p.text);
            if (replaced && answer)
                _line(QStringLiteral("[answer replaced]"));
            const QString piece = replaced || !p.announced ? m->text : m->text.mid(p.text.size());
            p.announced = true;
            p.text = m->text;
            if (answer) {
                if ((_outId != m->id || replaced) && _outPartial)
                    _write(Stream::out, QStringLiteral("\n"));
                _outId = m->id;
                _write(Stream::out, piece);
                _outPartial = !piece.endsWith(QLatin1Char('\n'));
            } else {
                // Reasoning and verification stream on standard error, under their label.
                if (_errId != m->id || replaced) {
                    _endErrLine();
                    _write(Stream::err, m->role == MessageRole::thinking ? QStringLiteral("[thinking] ") : QStringLiteral("[verify] "));
                }
                _errId = m->id;
                _write(Stream::err, piece);
                _errPartial = !piece.endsWith(QLatin1Char('\n'));
            }
            break;
        }
        case MessageRole::tool: {
            const QString name = m->toolName.value_or(QStringLiteral("tool"));
            if (!p.announced) {
                p.announced = true;
                _line(QStringLiteral("[tool] ") + name + (m->toolInput ? QLatin1Char(' ') + compact(*m->toolInput) : QString()));
            }
            if (!p.toolDone && (m->toolCompleted || m->toolErrored)) {
                p.toolDone = true;
                _line(QStringLiteral("[tool] ") + name + (m->toolErrored ? QStringLiteral(" failed") : QStringLiteral(" done"))
                    + (m->text.isEmpty() ? QString() : QStringLiteral(": ") + oneLine(m->text)));
            }
            break;
        }
        case MessageRole::system:
            if (!p.announced || p.text != m->text) {
                p.announced = true;
                p.text = m->text;
                _line(QStringLiteral("[notice] ") + oneLine(m->text));
            }
            break;
        }
    }
}

void CliRunner::_printRows()
{
    SessionState* s = _session();
    if (!s)
        return;
    for (const ChatListItem& row : s->displayItems()->items())
        _write(Stream::out, QString::fromStdString(displayRowToJson(row).dump()) + QLatin1Char('\n'));
}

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

void CliRunner::_write(Stream stream, const QString& text)
{
    if (text.isEmpty())
        return;
    std::FILE* f = stream == Stream::out ? _out : _err;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fflush(f);
}

void CliRunner::_line(const QString& text)
{
    _endErrLine();
    _write(Stream::err, text + QLatin1Char('\n'));
}

void CliRunner::_endErrLine()
{
    if (_errPartial)
        _write(Stream::err, QStringLiteral("\n"));
    _errPartial = false;
    _errId.clear();
}

void CliRunner::_endOpenLine()
{
    _endErrLine();
    if (_outPartial)
        _write(Stream::out, QStringLiteral("\n"));
    _outPartial = false;
    _outId.clear();
}
