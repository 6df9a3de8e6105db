/*
 * Runs one answer as a coroutine: drive() awaits a scenario, whose steps feed the transcript
 * recorder and send JSON events through the agent, and then reports the token totals. Waiting is
 * built on the single wake signal, which the pace timer, cancel() and the two resolve functions
 * all emit, so a waiter for a particular state must check that state again after waking.
 * Cancelling only sets a flag; the next waiting or streaming step throws RunStopped, which unwinds
 * the scenario back into drive().
 */
#include "agent/agent_run.h"

#include "agent/demo_agent.h"
#include "agent/scenarios.h"
#include "store/conversation_store.h"
#include "ws/frame_text.h"

#include <QCoroSignal>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

namespace {

// Each byte becomes two hex digits, so randomHex(6) yields 12 characters.
QString randomHex(int bytes)
{
    // The bytes may start uninitialized because the loop below writes every one of them.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Pieces of a few characters, cut between code points, in a fixed rhythm.
QStringList chunks(const QString& text)
{
    // Sizes count code points, and the cycle starts afresh for each text. A text of 12 plain
    // letters is cut into 4, 6 and the remaining 2.
    static const int sizes[] = { 4, 6, 3, 5, 7, 4, 5 };
    QStringList out;
    int i = 0;
    int turn = 0;
    while (i < text.size()) {
        int want = sizes[turn++ % int(std::size(sizes))];
        int end = i;
        while (end < text.size() && want > 0) {
            // A surrogate pair moves two units but uses up one of `want`. A high surrogate in the
            // last position moves only one, so `end` cannot pass the end of the text.
            end += (text[end].isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
            --want;
        }
        out.append(text.mid(i, end - i));
        i = end;
    }
    return out;
}

// Pieces of exactly `units` UTF-16 code units, as a server that slices its strings
// does: a cut may fall between the two halves of a character.
QStringList codeUnitPieces(const QString& text, int units)
{
    QStringList out;
    // `units` must be positive or the loop would not advance; _stream() calls this only when it
    // is. Seven units cut by 3 give pieces of 3, 3 and 1.
    for (qsizetype i = 0; i < text.size(); i += units)
        out.append(text.mid(i, units));
    return out;
}

} // namespace

// The recorder is built from _request, not from the parameter, which has already been moved from.
// This relies on _request being declared before _recorder in the class.
AgentRun::AgentRun(DemoAgent& agent, quint64 id, RunRequest request)
    : _agent(agent)
    , _id(id)
    , _request(std::move(request))
    , _recorder(agent.conversations(), _request.conversationId,
          [&agent, this](const TranscriptEntryRow& row) { agent.entryAppended(*this, row); })
{
}

void AgentRun::cancel()
{
    // Set before the signal, so that a waiter resumed by it already sees the cancellation.
    _cancelled = true;
    emit wake();
}

void AgentRun::_emit(Json event)
{
    _agent.send(*this, event);
    ++_eventCount;
    // The event that reaches the limit is still sent; the stall takes effect in the next pause().
    // With a limit of 3, the third event goes out and the run then holds. Zero turns this off.
    if (_agent.stallAfter() > 0 && _eventCount >= _agent.stallAfter())
        _stalled = true;
}

// Waits the given number of paces, so 4 paces at 20 ms each take 80 ms, and is the point where a
// streaming run notices a cancel. The wait ends at the first wake, whichever source it came from.
QCoro::Task<void> AgentRun::pause(int paces)
{
    if (_cancelled)
        throw RunStopped {};
    // The timer lives in the coroutine's frame and goes away with it, so it cannot fire a late
    // wake once the pause has ended or thrown.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &AgentRun::wake);
    timer.start(_agent.paceMs() * paces);
    co_await qCoro(this, &AgentRun::wake);
    // Nothing resets _stalled, so a stalled run stays here until it is cancelled; other wakes just
    // go round the loop.
    while (_stalled && !_cancelled)
        co_await qCoro(this, &AgentRun::wake);
    if (_cancelled)
        throw RunStopped {};
}

// The type chooses both the event's name and the part of the transcript the text goes to; anything
// other than thinking or verify counts as answer content.
QCoro::Task<void> AgentRun::_stream(const char* type, const QString& text)
{
    const bool isThinking = qstrcmp(type, "thinking_delta") == 0;
    const bool isVerify = qstrcmp(type, "verify_delta") == 0;
    // A named list: GCC 12 does not keep a range-for temporary alive across co_await.
    const int units = _agent.utf16Pieces();
    const QStringList pieces = units > 0 ? codeUnitPieces(text, units) : chunks(text);
    for (const QString& piece : pieces) {
        // This catches a cancel that came before the first piece; later pieces follow a pause()
        // that has already checked.
        if (_cancelled)
            throw RunStopped {};
        Json event = Json::object();
        event["type"] = type;
        event["sessionId"] = toStd(_request.conversationId);
        event["delta"] = utf8KeepingHalves(piece);
        // Recorded before the pause, so a cancel during the wait leaves the piece just sent in the
        // transcript as well.
        if (isThinking)
            _recorder.thinking(piece);
        else if (isVerify)
            _recorder.verify(piece);
        else
            _recorder.content(piece);
        _emit(std::move(event));
        co_await pause();
    }
}

void AgentRun::streamPiece(bool reasoning, const QString& text)
{
    // An empty piece sends no event and so does not count towards the stall limit either. There is
    // no pause or cancel check here; the caller has to see to both.
    if (text.isEmpty())
        return;
    Json event = Json::object();
    event["type"] = reasoning ? "thinking_delta" : "content_delta";
    event["sessionId"] = toStd(_request.conversationId);
    event["delta"] = utf8KeepingHalves(text);
    if (reasoning)
        _recorder.thinking(text);
    else
        _recorder.content(text);
    _emit(std::move(event));
}

void AgentRun::addUsage(std::optional<qint64> promptTokens, std::optional<qint64> completionTokens)
{
    // Counts add up over several reports: 100 and then 50 give 150. A count that is never reported
    // stays unset rather than zero, which lets drive() fall back to its estimate.
    if (promptTokens)
        _reportedPromptTokens = _reportedPromptTokens.value_or(0) + *promptTokens;
    if (completionTokens)
        _reportedCompletionTokens = _reportedCompletionTokens.value_or(0) + *completionTokens;
}

ModelEndpoint* AgentRun::model() const { return _agent.model(); }
ConversationStore& AgentRun::conversations() { return _agent.conversations(); }

QCoro::Task<void> AgentRun::think(const QString& text) { co_await _stream("thinking_delta", text); }
QCoro::Task<void> AgentRun::say(const QString& markdown) { co_await _stream("content_delta", markdown); }
QCoro::Task<void> AgentRun::verify(const QString& text) { co_await _stream("verify_delta", text); }

void AgentRun::verdict(const QString& action, const QString& deficiency)
{
    _recorder.verdict(action, deficiency);
    Json event = Json::object();
    event["type"] = "verify_verdict";
    event["sessionId"] = toStd(_request.conversationId);
    event["action"] = toStd(action);
    if (!deficiency.isEmpty())
        event["deficiency"] = toStd(deficiency);
    _emit(std::move(event));
}

void AgentRun::answerReplace()
{
    _recorder.answerReplace();
    _emit(Json { { "type", "answer_replace" }, { "sessionId", toStd(_request.conversationId) } });
}

QString AgentRun::toolCall(const QString& name, const Json& input)
{
    // The counter keeps ids distinct within the run whatever the random part is; the third call's
    // id ends in "_3".
    const QString toolUseId = QStringLiteral("toolu_%1_%2").arg(randomHex(6)).arg(++_toolCounter);
    Json event = Json::object();
    event["type"] = "tool_call";
    event["sessionId"] = toStd(_request.conversationId);
    event["toolUseId"] = toStd(toolUseId);
    event["toolName"] = toStd(name);
    event["input"] = input;
    // Only the event goes out here. The transcript gets the tool in toolResult(), so a run
    // cancelled between the two records no entry for it.
    _emit(std::move(event));
    return toolUseId;
}

void AgentRun::toolResult(const QString& toolUseId, const QString& name, const Json& input, const QString& description,
    const Json& content, bool isError, const QString& visualPackage)
{
    _recorder.tool(toolUseId, name, input, description, isError, content, visualPackage);
    Json event = Json::object();
    event["type"] = "tool_result";
    event["sessionId"] = toStd(_request.conversationId);
    event["toolUseId"] = toStd(toolUseId);
    event["toolName"] = toStd(name);
    event["description"] = toStd(description);
    event["content"] = content;
    event["isError"] = isError;
    if (!visualPackage.isEmpty())
        event["visualPackage"] = toStd(visualPackage);
    _emit(std::move(event));
}

QCoro::Task<void> AgentRun::tool(const QString& name, const Json& input, const QString& description, const Json& content,
    bool isError, const QString& visualPackage)
{
    const QString id = toolCall(name, input);
    co_await pause(4);
    toolResult(id, name, input, description, content, isError, visualPackage);
    co_await pause();
}

// Shared by both kinds of request: a non-empty id means one is open, and it is settled once its
// decision or answers are set. The loop is needed because wake is also emitted for other reasons.
QCoro::Task<void> AgentRun::_waitForAnswer()
{
    while (!_cancelled && ((!_permissionId.isEmpty() && _permissionDecision.isEmpty())
               || (!_questionId.isEmpty() && !_questionAnswers)))
        co_await qCoro(this, &AgentRun::wake);
    // A cancel wins even if an answer has arrived too.
    if (_cancelled)
        throw RunStopped {};
}

QCoro::Task<QString> AgentRun::askPermission(const QString& toolName, const Json& input, const QString& agentId)
{
    // A tool already allowed returns at once, without an event and without suspending.
    if (_agent.preapproved(*this, toolName))
        co_return QStringLiteral("allow");
    // The request is registered before its event is sent, so an answer always finds an id to
    // match. One set of fields holds it, so a run can have only one permission request open at a
    // time.
    _permissionId = QStringLiteral("perm_") + randomHex(8);
    _permissionTool = toolName;
    _permissionDecision.clear();
    Json event = Json::object();
    event["type"] = "permission_request";
    event["sessionId"] = toStd(_request.conversationId);
    event["requestId"] = toStd(_permissionId);
    event["toolName"] = toStd(toolName);
    event["input"] = input;
    if (!agentId.isEmpty())
        event["agentId"] = toStd(agentId);
    _emit(std::move(event));
    co_await _waitForAnswer();
    // Copied first, because clearing the fields closes the request; a late answer then no longer
    // matches.
    const QString decision = _permissionDecision;
    _permissionId.clear();
    _permissionTool.clear();
    _permissionDecision.clear();
    co_return decision;
}

bool AgentRun::resolvePermission(const QString& requestId, const QString& decision)
{
    // The first answer wins and later ones get false. The check for an empty id matters because
    // _permissionId is empty while nothing is pending, and the two would otherwise compare equal.
    if (requestId.isEmpty() || requestId != _permissionId || !_permissionDecision.isEmpty())
        return false;
    _permissionDecision = decision;
    emit wake();
    return true;
}

QCoro::Task<Json> AgentRun::askQuestions(const Json& questions)
{
    _questionId = QStringLiteral("q_") + randomHex(8);
    // An unset optional means no answer yet, which keeps it distinct from an empty answers map.
    _questionAnswers.reset();
    Json event = Json::object();
    event["type"] = "question_request";
    event["sessionId"] = toStd(_request.conversationId);
    event["requestId"] = toStd(_questionId);
    event["questions"] = questions;
    _emit(std::move(event));
    co_await _waitForAnswer();
    // The optional is set here, since _waitForAnswer() returns normally only after that.
    const Json answers = *_questionAnswers;
    _questionId.clear();
    _questionAnswers.reset();
    co_return answers;
}

bool AgentRun::resolveQuestion(const QString& requestId, const Json& answers)
{
    if (requestId.isEmpty() || requestId != _questionId || _questionAnswers)
        return false;
    _questionAnswers = answers;
    emit wake();
    return true;
}

void AgentRun::todos(const Json& list)
{
    _emit(Json { { "type", "todo_update" }, { "sessionId", toStd(_request.conversationId) }, { "todos", list } });
}

void AgentRun::failWith(const QString& code, const QString& message, bool inConversation)
{
    // Set first, so that drive() sends neither a second error nor a message_stop, even if sending
    // throws. The call itself does not stop the scenario, which must return on its own.
    _failed = true;
    Json event = Json::object();
    event["type"] = "error";
    if (inConversation)
        event["sessionId"] = toStd(_request.conversationId);
    event["code"] = toStd(code);
    event["message"] = toStd(message);
    _emit(std::move(event));
    _recorder.system(message, QStringLiteral("error"));
}

// The pointer is taken by value, so the coroutine's frame keeps the run alive across every
// suspension.
QCoro::Task<void> AgentRun::drive(std::shared_ptr<AgentRun> run)
{
    QString stopReason = QStringLiteral("end_turn");
    try {
        co_await runScenario(*run);
    } catch (const RunStopped&) {
        stopReason = QStringLiteral("cancelled");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[orvane-kernel] demo agent failed: %s\n", e.what());
        try {
            if (!run->_failed)
                run->failWith(QStringLiteral("agent_failed"), QStringLiteral("The agent stopped unexpectedly."));
        } catch (const std::exception&) {
            // The conversation may be gone with its account; the answer just ends.
            run->_failed = true;
        }
    }
    // Without reported counts, one token is assumed per four UTF-8 bytes, rounded up, plus a fixed
    // 24 for the prompt. A 10-byte question gives (10 + 3) / 4 + 24 = 27.
    const qint64 promptTokens = run->_reportedPromptTokens.value_or((run->_request.text.toUtf8().size() + 3) / 4 + 24);
    const qint64 completionTokens = run->_reportedCompletionTokens.value_or((run->_recorder.streamedText().toUtf8().size() + 3) / 4);
    try {
        // A cancelled run still gets its closing entry and message_stop, with "cancelled" as the
        // reason; a failed one has already ended with its error.
        if (!run->_failed) {
            run->_recorder.finish(stopReason);
            Json stop = Json::object();
            stop["type"] = "message_stop";
            stop["sessionId"] = toStd(run->_request.conversationId);
            stop["stopReason"] = toStd(stopReason);
            stop["promptTokens"] = promptTokens;
            stop["completionTokens"] = completionTokens;
            run->_agent.send(*run, stop);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[orvane-kernel] finishing an answer failed: %s\n", e.what());
    }
    // Outside the try block, so the agent is told and can free the conversation after success,
    // failure and cancel alike.
    run->_agent.runFinished(*run, promptTokens, completionTokens);
}
