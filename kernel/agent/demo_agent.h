#pragma once

#include "core/json/json.h"
#include "kernel_context.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

class AgentRun;
class ConversationStore;
class ModelEndpoint;
class WsHub;
struct RunRequest;
struct TranscriptEntryRow;

// The scripted demo agent: at most one answer per conversation, permission and question
// round trips, "always" rules, reminders and token accounting.
class DemoAgent : public QObject {
    Q_OBJECT
public:
    DemoAgent(KernelContext& ctx, WsHub& hub, QObject* parent = nullptr);
    ~DemoAgent() override;

    bool isRunning(const QString& conversationId) const;
    void start(const RunRequest& request);
    void cancel(const QString& conversationId);
    void cancelAll();

    struct Resolution {
        bool found = false;
        QString conversationId;
    };
    // An answer from one device; persistAs "always" stores a tenant rule, "session" one for the conversation.
    Resolution resolvePermission(const QString& identityId, const QString& conversationId, const QString& requestId,
        const QString& decision, const QString& persistAs);
    Resolution resolveQuestion(const QString& identityId, const QString& conversationId, const QString& requestId,
        const Json& answers);

    // Used by the runs.
    ConversationStore& conversations();
    ModelEndpoint* model() const { return _model.get(); }
    int paceMs() const;
    int stallAfter() const;
    int utf16Pieces() const;
    void send(const AgentRun& run, const Json& event);
    void entryAppended(const AgentRun& run, const TranscriptEntryRow& row);
    bool preapproved(const AgentRun& run, const QString& toolName);
    void runFinished(AgentRun& run, qint64 promptTokens, qint64 completionTokens);

private:
    void _scheduleReminder(const QString& identityId, const QString& tenantId, const QString& conversationId, int seconds,
        const QString& description);

    KernelContext& _ctx;
    WsHub& _hub;
    std::unique_ptr<ModelEndpoint> _model; // null without a configured model
    quint64 _nextRunId = 1;
    QHash<QString, std::shared_ptr<AgentRun>> _running;      // by conversation id
    QHash<QString, QSet<QString>> _allowedInConversation;    // conversation id -> tool names
};
