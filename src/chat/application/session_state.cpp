/*
 * Keeps one conversation's models, flags and pending requests, and signals a property only when
 * its value really changes. Every setter compares before it stores, so callers may repeat a value
 * freely. Messages reach the display rows only after installDisplayWorker has connected the two
 * models.
 */
#include "chat/application/session_state.h"

#include "chat/application/json_variant.h"

const QStringList SessionState::kTodoKeys { QStringLiteral("content"), QStringLiteral("status"), QStringLiteral("activeForm") };
const QStringList SessionState::kToolRunKeys { QStringLiteral("toolUseId"), QStringLiteral("toolName"),
    QStringLiteral("input"), QStringLiteral("completed"), QStringLiteral("errored") };

// The models are children of the state and are deleted with it, so pointers to them must not
// outlive it.
SessionState::SessionState(QObject* parent)
    : QObject(parent)
    , _messages(new MessageListModel(this))
    , _displayItems(new DisplayItemListModel(this))
    , _todos(new JsonListModel(kTodoKeys, this))
    , _toolRuns(new JsonListModel(kToolRunKeys, this))
    , _streamingAnswer(new GrowingText(this))
{
}

void SessionState::setIsStreaming(bool value)
{
    if (_isStreaming == value)
        return;
    _isStreaming = value;
    // Released before the signal, so handlers of isStreamingChanged run after the live text was
    // let go. A repeated false returns above and releases nothing.
    if (!value)
        _streamingAnswer->release();
    emit isStreamingChanged();
}

void SessionState::setIsLoadingOlder(bool value)
{
    if (_isLoadingOlder == value)
        return;
    _isLoadingOlder = value;
    emit isLoadingOlderChanged();
}

void SessionState::setActivePermissionRequest(std::optional<PermissionRequest> request)
{
    if (_permission == request)
        return;
    _permission = std::move(request);
    emit activePermissionRequestChanged();
}

void SessionState::setActiveQuestionRequest(std::optional<QuestionRequest> request)
{
    if (_question == request)
        return;
    _question = std::move(request);
    emit activeQuestionRequestChanged();
}

QVariant SessionState::activePermissionRequestValue() const
{
    if (!_permission)
        return {};
    // The agentId key is present even when the request names no agent; its value is then an
    // invalid QVariant.
    return QVariantMap {
        { QStringLiteral("sessionId"), _permission->sessionId },
        { QStringLiteral("requestId"), _permission->requestId },
        { QStringLiteral("toolName"), _permission->toolName },
        { QStringLiteral("input"), jsonToVariant(_permission->input) },
        { QStringLiteral("agentId"), _permission->agentId ? QVariant(*_permission->agentId) : QVariant() },
    };
}

QVariant SessionState::activeQuestionRequestValue() const
{
    if (!_question)
        return {};
    QVariantList questions;
    for (const Json& q : _question->questions)
        questions << jsonToVariant(q);
    return QVariantMap {
        { QStringLiteral("sessionId"), _question->sessionId },
        { QStringLiteral("requestId"), _question->requestId },
        { QStringLiteral("questions"), questions },
    };
}

QMetaObject::Connection installDisplayWorker(SessionState& state)
{
    MessageListModel* messages = state.messages();
    DisplayItemListModel* rows = state.displayItems();
    // The rows model is the context object, so the connection also ends when that model is
    // destroyed. Connecting groups nothing by itself: messages already in the list get their rows
    // at the next changed().
    return QObject::connect(messages, &MessageListModel::changed, rows,
        [messages, rows] { rows->setItems(groupForDisplay(messages->list())); });
}
