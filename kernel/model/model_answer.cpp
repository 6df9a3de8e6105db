#include "model/model_answer.h"

#include "agent/agent_run.h"
#include "model/model_endpoint.h"
#include "model/model_history.h"
#include "model/model_tools.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QElapsedTimer>

namespace {

// Streams one model call onto the run. Returns the finished call, or nothing after an error
// (already told); throws RunStopped when the answer is cancelled, which closes the call.
QCoro::Task<std::unique_ptr<ModelCall>> streamCall(AgentRun& run, ModelEndpoint& endpoint, const Json& messages, const Json& tools,
    int budgetMs)
{
    std::unique_ptr<ModelCall> call = endpoint.start(messages, tools, budgetMs);
    // Queued: the call's slots never run this coroutine, so it may end the call at any point.
    QObject::connect(call.get(), &ModelCall::progressed, &run, &AgentRun::wake, Qt::QueuedConnection);
    while (true) {
        const QList<ModelPiece> pieces = call->stream().takePieces();
        for (const ModelPiece& piece : pieces)
            run.streamPiece(piece.kind == ModelPiece::Reasoning, piece.text);
        if (run.cancelled()) {
            call->abort();
            throw RunStopped {};
        }
        if (call->failed()) {
            run.addUsage(call->stream().promptTokens(), call->stream().completionTokens());
            run.failWith(call->errorCode(), call->errorMessage());
            co_return std::unique_ptr<ModelCall>();
        }
        if (call->finished())
            break;
        co_await qCoro(&run, &AgentRun::wake);
    }
    run.addUsage(call->stream().promptTokens(), call->stream().completionTokens());
    co_return std::move(call);
}

Json parsedArguments(const QString& text, bool& ok)
{
    ok = true;
    if (text.trimmed().isEmpty())
        return Json::object();
    try {
        Json parsed = Json::parse(text.toStdString());
        if (parsed.is_object())
            return parsed;
    } catch (const std::exception&) {
    }
    ok = false;
    return Json::object();
}

Json assistantTurn(const QString& content, const QList<ModelToolCall>& calls)
{
    Json m = Json::object();
    m["role"] = "assistant";
    m["content"] = content.isEmpty() ? Json() : Json(toStd(content));
    Json list = Json::array();
    for (const ModelToolCall& c : calls) {
        Json function = Json::object();
        function["name"] = toStd(c.name);
        function["arguments"] = toStd(c.arguments.isEmpty() ? QStringLiteral("{}") : c.arguments);
        list.push_back(Json { { "id", toStd(c.id) }, { "type", "function" }, { "function", function } });
    }
    m["tool_calls"] = list;
    return m;
}

// Why a call cannot run at all, before anyone is asked; nothing when it can.
std::optional<model_tools::Outcome> refusal(const ModelToolCall& call, bool argumentsOk)
{
    if (!model_tools::known(call.name))
        return model_tools::Outcome { QStringLiteral("No tool is called %1").arg(call.name), Json("unknown tool"), true };
    if (!argumentsOk)
        return model_tools::Outcome { QStringLiteral("The arguments of %1 are not a JSON object").arg(call.name),
            Json("invalid arguments"), true };
    return std::nullopt;
}

model_tools::Outcome denied()
{
    return { QStringLiteral("Permission denied by the user"), Json("The user denied this tool call."), true };
}

QString forModel(const model_tools::Outcome& outcome)
{
    const QString text = outcome.content.is_string() ? toQ(outcome.content.get<std::string>())
                                                     : toQ(outcome.content.dump(-1, ' ', false, Json::error_handler_t::replace));
    return outcome.isError ? QStringLiteral("Error: ") + text : text;
}

// Code of the coroutines below stays free of QStringLiteral and of conditional temporaries:
// GCC 12 cannot keep either alive across a suspension point.
QCoro::Task<QString> runTool(AgentRun& run, const ModelToolCall& call)
{
    bool argumentsOk = false;
    const Json input = parsedArguments(call.arguments, argumentsOk);
    model_tools::Outcome outcome;
    if (const auto refused = refusal(call, argumentsOk)) {
        outcome = *refused;
    } else {
        const QString decision = co_await run.askPermission(call.name, input);
        if (decision == QLatin1String("allow")) {
            const model_tools::Context context { run.conversations(), run.request().conversationId, QDateTime::currentDateTime() };
            outcome = model_tools::run(call.name, input, context);
        } else {
            outcome = denied();
        }
    }
    const QString id = run.toolCall(call.name, input);
    run.toolResult(id, call.name, input, outcome.description, outcome.content, outcome.isError);
    co_return forModel(outcome);
}

QString tooManyRounds(int rounds) { return QStringLiteral("The model kept calling tools after %1 rounds.").arg(rounds); }

// The API pairs each result with its call's id; a server that sends none gets made-up ones.
QList<ModelToolCall> withIds(QList<ModelToolCall> calls, int round)
{
    for (int i = 0; i < calls.size(); ++i)
        if (calls[i].id.isEmpty())
            calls[i].id = QStringLiteral("call_%1_%2").arg(round).arg(i);
    return calls;
}

Json toolMessage(const QString& id, const QString& result)
{
    return Json { { "role", "tool" }, { "tool_call_id", toStd(id) }, { "content", toStd(result) } };
}

} // namespace

QCoro::Task<void> modelAnswer(AgentRun& run, ModelEndpoint& endpoint)
{
    Json messages = modelHistory(run.conversations(), run.request().conversationId, run.request().locale);
    const Json tools = model_tools::definitions();
    const Json noTools;
    // The answer's time limit counts the model's time only, not the user's while a permission is asked.
    qint64 spentMs = 0;
    for (int round = 0;; ++round) {
        // Past the last round the model gets no tools, so it has to answer in words.
        const bool toolsOffered = round < endpoint.toolRounds();
        const Json& offered = toolsOffered ? tools : noTools;
        QElapsedTimer clock;
        clock.start();
        const int budgetMs = int(qMax<qint64>(1, endpoint.answerLimitMs() - spentMs));
        const std::unique_ptr<ModelCall> call = co_await streamCall(run, endpoint, messages, offered, budgetMs);
        spentMs += clock.elapsed();
        if (!call)
            co_return;
        const QList<ModelToolCall> calls = withIds(call->stream().toolCalls(), round);
        if (calls.isEmpty())
            co_return;
        if (!toolsOffered) {
            const QString message = tooManyRounds(round);
            run.failWith(QString::fromUtf8("model_error"), message);
            co_return;
        }
        messages.push_back(assistantTurn(call->stream().content(), calls));
        for (const ModelToolCall& c : calls) {
            const QString result = co_await runTool(run, c);
            messages.push_back(toolMessage(c.id, result));
        }
    }
}
