// Permission requests, questions and the to-do list during an answer.
#include "cli/cli_runner.h"

#include "chat/application/chat_controller.h"
#include "chat/application/session_state.h"
#include "cli/cli_format.h"
#include "core/json/json.h"

#include <algorithm>

// Settles the pending request from the --approve option, without prompting. It does nothing when
// there is no session or no pending request.
void CliRunner::_answerPermission()
{
    SessionState* s = _session();
    if (!s || !s->activePermissionRequest())
        return;
    // A copy, so the id and tool name stay valid whatever responding does to the session's active
    // request.
    const PermissionRequest request = *s->activePermissionRequest();
    const QString who = request.agentId ? QStringLiteral(" (sub-agent %1)").arg(*request.agentId) : QString();
    const QString what = QStringLiteral("[permission] ") + request.toolName + who + QLatin1Char(' ') + compact(request.input);
    try {
        // Every value but "deny" allows, and the value itself goes along as the third argument:
        // "once" is sent as allow with "once". Without the option the request is denied.
        if (_options.approve && *_options.approve != QLatin1String("deny")) {
            _line(what + QStringLiteral(": allowed (") + *_options.approve + QLatin1Char(')'));
            _services.chat->respondPermission(request.requestId, QStringLiteral("allow"), *_options.approve);
        } else {
            _line(what + (_options.approve ? QStringLiteral(": denied") : QStringLiteral(": denied (no --approve given)")));
            _services.chat->respondPermission(request.requestId, QStringLiteral("deny"), QStringLiteral("once"));
        }
    } catch (const ChatTransportNotConnected&) {
        // A closed connection is reported and the run goes on. The line printed earlier then tells
        // the decision, not that it was delivered.
        _line(QStringLiteral("[permission] could not be answered: the live connection is not open"));
    }
}

// Pairs each question of the pending request with an --answer option, prints the outcome and sends
// whatever was matched.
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
        // The whole question text must match exactly, case and spaces included. If two options
        // name the same question, the first one wins.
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
        // Sent even when no answer matched, so the request still gets a reply.
        _services.chat->respondQuestion(request.requestId, answers);
    } catch (const ChatTransportNotConnected&) {
        _line(QStringLiteral("[question] could not be answered: the live connection is not open"));
    }
}

// Prints the whole list each time, not only what changed.
void CliRunner::_printTodos()
{
    SessionState* s = _session();
    if (!s)
        return;
    _line(QStringLiteral("[todo]"));
    for (const Json& item : s->todos()->list()) {
        const QString status = json::string(item, "status").value_or(QString());
        // Any other status, a missing one included, shows as an open item.
        const QString mark = status == QLatin1String("completed") ? QStringLiteral("[x]")
            : status == QLatin1String("in_progress")              ? QStringLiteral("[~]")
                                                                  : QStringLiteral("[ ]");
        _line(QStringLiteral("  ") + mark + QLatin1Char(' ') + oneLine(json::string(item, "content").value_or(QString())));
    }
}
