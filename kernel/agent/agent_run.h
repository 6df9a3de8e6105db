#pragma once

#include "agent/turn_recorder.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class ConversationStore;
class DemoAgent;
class ModelEndpoint;

// Thrown out of a waiting step when the answer was cancelled; ends the scenario.
struct RunStopped { };

// What a run needs to know about its turn.
struct RunRequest {
    QString identityId;
    QString tenantId;
    QString conversationId;
    QString text;
    QString locale;
    QString attachmentMime;   // empty without an image
    qint64 attachmentBytes = 0;
};

// One answer of the demo agent: the steps a scenario is written in, each streaming its
// events at the agent's pace and recording the transcript as it goes.
class AgentRun : public QObject {
    Q_OBJECT
public:
    AgentRun(DemoAgent& agent, quint64 id, RunRequest request);

    quint64 id() const { return _id; }
    const RunRequest& request() const { return _request; }
    bool cancelled() const { return _cancelled; }
    void cancel();

    // Runs the scenario picked by the text to its end (also when cancelled); never throws.
    static QCoro::Task<void> drive(std::shared_ptr<AgentRun> run);

    // Steps for the scenarios.
    QCoro::Task<void> think(const QString& text);
    QCoro::Task<void> say(const QString& markdown);
    QCoro::Task<void> verify(const QString& text);
    void verdict(const QString& action, const QString& deficiency = {});
    void answerReplace();
    // A tool call and, after a short pause, its result.
    QCoro::Task<void> tool(const QString& name, const Json& input, const QString& description, const Json& content,
        bool isError = false, const QString& visualPackage = {});
    // The call alone, and later its result (for work that happens while a tool runs).
    QString toolCall(const QString& name, const Json& input);
    void toolResult(const QString& toolUseId, const QString& name, const Json& input, const QString& description,
        const Json& content, bool isError, const QString& visualPackage = {});
    // Asks the user (on every device); yields "allow" or "deny". Rules and earlier "always" /
    // "session" answers are applied by the agent before it asks.
    QCoro::Task<QString> askPermission(const QString& toolName, const Json& input, const QString& agentId = {});
    // Asks the questions and yields the answers map (empty when skipped).
    QCoro::Task<Json> askQuestions(const Json& questions);
    void todos(const Json& list);
    // Ends the answer with an error; without the conversation's id when inConversation is false
    // (as a server does for errors of the connection as a whole, such as a rate limit).
    void failWith(const QString& code, const QString& message, bool inConversation = true);
    QCoro::Task<void> pause(int paces = 1);

    // A piece of reasoning or answer passed on at once, as a model streams it.
    void streamPiece(bool reasoning, const QString& text);
    // Token counts a model reported; they replace the estimate at the end of the answer.
    void addUsage(std::optional<qint64> promptTokens, std::optional<qint64> completionTokens);
    // The configured model, or null when the demo agent answers alone.
    ModelEndpoint* model() const;
    ConversationStore& conversations();

    // Called by the agent when a device answers.
    bool resolvePermission(const QString& requestId, const QString& decision);
    bool resolveQuestion(const QString& requestId, const Json& answers);
    QString pendingPermissionId() const { return _permissionId; }
    QString pendingPermissionTool() const { return _permissionTool; }
    QString pendingQuestionId() const { return _questionId; }

    bool failed() const { return _failed; }
    QString reminderDescription;
    int reminderSeconds = -1;

Q_SIGNALS:
    void wake();

private:
    void _emit(Json event);
    QCoro::Task<void> _stream(const char* type, const QString& text);
    QCoro::Task<void> _waitForAnswer();

    DemoAgent& _agent;
    quint64 _id;
    RunRequest _request;
    TurnRecorder _recorder;
    bool _cancelled = false;
    bool _stalled = false;
    bool _failed = false;
    int _eventCount = 0;
    int _toolCounter = 0;
    std::optional<qint64> _reportedPromptTokens;
    std::optional<qint64> _reportedCompletionTokens;

    QString _permissionId;
    QString _permissionTool;
    QString _permissionDecision;
    QString _questionId;
    std::optional<Json> _questionAnswers;
};
