/*
 * Keeps the running answers by conversation id and links them to the hub, the stores and the
 * users' replies. start() registers a run and launches it; the run sends its events back through
 * this object and ends in runFinished(), which removes it, records its usage and may schedule a
 * reminder. Runs hold a plain reference to the agent, so it must outlive them.
 */
#include "agent/demo_agent.h"

#include "agent/agent_run.h"
#include "kernel_options.h"
#include "model/model_endpoint.h"
#include "store/conversation_store.h"
#include "store/identity_store.h"
#include "store/tenant_settings_store.h"
#include "store/usage_store.h"
#include "ws/ws_hub.h"

#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

DemoAgent::DemoAgent(KernelContext& ctx, WsHub& hub, QObject* parent)
    : QObject(parent)
    , _ctx(ctx)
    , _hub(hub)
{
    if (ctx.options.modelConfigured())
        _model = std::make_unique<ModelEndpoint>(ctx.options);
    // A deleted conversation stops its own run, while a vanished identity stops all the runs it
    // started.
    connect(&hub, &WsHub::conversationDeleted, this, &DemoAgent::cancel);
    connect(&hub, &WsHub::identityGone, this, [this](const QString& identityId) {
        for (const auto& run : std::as_const(_running))
            if (run->request().identityId == identityId)
                run->cancel();
    });
}

// Defined here because the header only forward-declares ModelEndpoint, and unique_ptr needs the
// complete type to delete it.
DemoAgent::~DemoAgent() = default;

ConversationStore& DemoAgent::conversations() { return _ctx.conversations; }
int DemoAgent::paceMs() const { return _ctx.options.paceMs; }
int DemoAgent::stallAfter() const { return _ctx.options.faultStallAfter; }
int DemoAgent::utf16Pieces() const { return _ctx.options.faultUtf16Pieces; }

bool DemoAgent::isRunning(const QString& conversationId) const { return _running.contains(conversationId); }

void DemoAgent::start(const RunRequest& request)
{
    auto run = std::make_shared<AgentRun>(*this, _nextRunId++, request);
    // Registered before drive(), which starts executing at once and may need the entry before it
    // first suspends. Callers must check isRunning() beforehand: insert() replaces an entry with
    // the same key, and the earlier run could then no longer be cancelled from here.
    _running.insert(request.conversationId, run);
    AgentRun::drive(run); // runs on by itself; drive() never throws
}

void DemoAgent::cancel(const QString& conversationId)
{
    // value() gives a null pointer for an unknown conversation, so cancelling one that is not
    // running does nothing.
    if (auto run = _running.value(conversationId))
        run->cancel();
}

void DemoAgent::cancelAll()
{
    for (const auto& run : std::as_const(_running))
        run->cancel();
}

DemoAgent::Resolution DemoAgent::resolvePermission(const QString& identityId, const QString& conversationId,
    const QString& requestId, const QString& decision, const QString& persistAs)
{
    if (auto run = _running.value(conversationId)) {
        // The answer must come from the identity that started the run and name the request now
        // open; otherwise the result has found = false.
        if (run->request().identityId != identityId || run->pendingPermissionId() != requestId)
            return {};
        // Read before resolving, because the resumed run clears its pending tool name.
        const QString tool = run->pendingPermissionTool();
        if (!run->resolvePermission(requestId, decision))
            return {};
        // Only "allow" is remembered; a "deny" settles this one request whatever persistAs says.
        // "always" goes to the settings store for the tenant, "session" stays in this object's
        // memory.
        if (decision == QLatin1String("allow") && persistAs == QLatin1String("always"))
            _ctx.settings.allowToolAlways(run->request().tenantId, tool, identityId, nowMs());
        else if (decision == QLatin1String("allow") && persistAs == QLatin1String("session"))
            _allowedInConversation[run->request().conversationId].insert(tool);
        return { true, run->request().conversationId };
    }
    return {};
}

DemoAgent::Resolution DemoAgent::resolveQuestion(const QString& identityId, const QString& conversationId,
    const QString& requestId, const Json& answers)
{
    const auto run = _running.value(conversationId);
    if (run && run->request().identityId == identityId && run->pendingQuestionId() == requestId
        && run->resolveQuestion(requestId, answers))
        return { true, conversationId };
    return {};
}

void DemoAgent::send(const AgentRun& run, const Json& event)
{
    _hub.sendToConversation(run.request().identityId, run.request().conversationId, run.id(), event);
}

void DemoAgent::entryAppended(const AgentRun& run, const TranscriptEntryRow& row)
{
    _hub.transcriptAppended(run.request().identityId, run.request().tenantId, run.request().conversationId, row.uuid);
}

bool DemoAgent::preapproved(const AgentRun& run, const QString& toolName)
{
    // value() returns an empty set for an unknown conversation without adding an entry to the map.
    return _allowedInConversation.value(run.request().conversationId).contains(toolName)
        || _ctx.settings.toolAlwaysAllowed(run.request().tenantId, toolName);
}

void DemoAgent::runFinished(AgentRun& run, qint64 promptTokens, qint64 completionTokens)
{
    const RunRequest request = run.request();
    // Keep the run alive until this function returns: the map may hold the last reference.
    const std::shared_ptr<AgentRun> keep = _running.value(request.conversationId);
    // Compared by pointer, so that a different run registered under the same conversation is not
    // removed.
    if (keep.get() == &run)
        _running.remove(request.conversationId);
    _hub.runFinished(run.id());
    // Caught here because drive() calls this function outside its own try blocks and promises not
    // to throw.
    try {
        _ctx.usage.record(request.identityId, nowMs(), promptTokens, completionTokens);
        _hub.sessionChanged(request.identityId, request.tenantId, request.conversationId, QStringLiteral("UPDATE"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[orvane-kernel] recording an answer failed: %s\n", e.what());
    }
    // A negative number of seconds, the default, means no reminder; zero is a valid delay.
    if (run.reminderSeconds >= 0 && !run.cancelled() && !run.failed())
        _scheduleReminder(request.identityId, request.tenantId, request.conversationId, run.reminderSeconds, run.reminderDescription);
}

void DemoAgent::_scheduleReminder(const QString& identityId, const QString& tenantId, const QString& conversationId,
    int seconds, const QString& description)
{
    // Padded to 16 hex digits, so a random value of 255 would give "task_00000000000000ff".
    const QString taskId = QStringLiteral("task_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // The strings are captured by copy, since the reference parameters are gone when the timer
    // fires. Passing `this` as context drops the reminder if the agent is destroyed first.
    QTimer::singleShot(seconds * 1000, this, [=, this] {
        try {
            // Account and conversation are looked up again now, as either may have disappeared
            // during the delay.
            if (!_ctx.identities.byId(identityId))
                return; // the account is gone
            const QString reply = QStringLiteral("Reminder: %1").arg(description);
            const auto conversation = _ctx.conversations.get(conversationId);
            // For a missing or deleted conversation only the transcript entry is skipped; the
            // completion event below still goes to the identity.
            if (conversation && !conversation->deleted()) {
                const TranscriptEntryRow row = _ctx.conversations.append(conversationId, QStringLiteral("assistant"),
                    Json { { "role", "assistant" }, { "content", toStd(reply) }, { "taskId", toStd(taskId) } }, nowMs());
                _hub.transcriptAppended(identityId, tenantId, conversationId, row.uuid);
                _hub.sessionChanged(identityId, tenantId, conversationId, QStringLiteral("UPDATE"));
            }
            Json event = Json::object();
            event["type"] = "scheduled_task_completed";
            event["taskId"] = toStd(taskId);
            event["description"] = toStd(description);
            event["sessionId"] = toStd(conversationId);
            event["status"] = "ok";
            event["replyText"] = toStd(reply);
            _hub.sendToIdentity(identityId, event);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[orvane-kernel] reminder failed: %s\n", e.what());
        }
    });
}
