#pragma once

#include "chat/application/chat_event_router.h"
#include "chat/application/chat_transport.h"
#include "chat/application/engine_support.h"
#include "chat/application/session_state.h"
#include "chat/application/stream_assembler.h"
#include "chat/application/tool_event_applier.h"
#include "chat/application/transcript_loader.h"
#include "core/registry/lifecycle.h"
#include "transport/domain/image_attachment.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Yields a fresh access token when the auth controller's refresh succeeded, nothing otherwise.
using AccessTokenRefresh = std::function<QCoro::Task<std::optional<QString>>()>;
// The language the agent should answer in ("en", "zh"), or nothing.
using ReplyLanguageProvider = std::function<std::optional<QString>()>;

// The chat engine's facade for the screens. Keeps one SessionState per
// conversation seen since start-up, knows which one is open, sends the user's
// messages, edits, cancellations and answers, and feeds every server event into
// the right conversation. Every getter reads the open conversation, or an empty
// placeholder while none is open.
class ChatController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(QVariant activeSessionId READ activeSessionIdValue NOTIFY activeSessionIdChanged)
    Q_PROPERTY(QVariant editingMessageId READ editingMessageIdValue NOTIFY editingMessageIdChanged)
    Q_PROPERTY(ChatTransport::LiveState liveState READ liveState NOTIFY liveStateChanged)
    Q_PROPERTY(QVariant transportLastError READ transportLastErrorValue NOTIFY transportLastErrorChanged)
    Q_PROPERTY(MessageListModel* messages READ messages NOTIFY activeSessionIdChanged)
    Q_PROPERTY(DisplayItemListModel* displayItems READ displayItems NOTIFY activeSessionIdChanged)
    Q_PROPERTY(JsonListModel* todos READ todos NOTIFY activeSessionIdChanged)
    Q_PROPERTY(JsonListModel* toolRuns READ toolRuns NOTIFY activeSessionIdChanged)
    Q_PROPERTY(GrowingText* streamingAnswer READ streamingAnswer NOTIFY activeSessionIdChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(bool isLoadingOlder READ isLoadingOlder NOTIFY isLoadingOlderChanged)
    Q_PROPERTY(QVariant activePermissionRequest READ activePermissionRequestValue NOTIFY activePermissionRequestChanged)
    Q_PROPERTY(QVariant activeQuestionRequest READ activeQuestionRequestValue NOTIFY activeQuestionRequestChanged)
public:
    ChatController(LastSeenStore& lastSeen, ReplyLanguageProvider replyLanguage, McpStatusSink mcpStatus,
        AccessTokenRefresh refreshAccessToken, TranscriptApi& transcriptApi, std::shared_ptr<ChatTransport> transport,
        QObject* parent = nullptr);
    ~ChatController() override;

    // Tests pin the ids, the clock and the texts; set before the first use.
    void setUuidGenerator(UuidGenerator newId);
    void setClock(Clock now);
    void setLocalizationsProvider(LocalizationsProvider l10n);

    void onStart() override;
    void onClose() override;

    // ---- state for the screens
    const std::optional<QString>& activeSessionId() const { return _activeSessionId; }
    QVariant activeSessionIdValue() const { return _activeSessionId ? QVariant(*_activeSessionId) : QVariant(); }
    const std::optional<QString>& editingMessageId() const { return _editingMessageId; }
    QVariant editingMessageIdValue() const { return _editingMessageId ? QVariant(*_editingMessageId) : QVariant(); }
    ChatTransport::LiveState liveState() const { return _liveState; }
    QVariant transportLastErrorValue() const;

    MessageListModel* messages() const { return _activeState().messages(); }
    DisplayItemListModel* displayItems() const { return _activeState().displayItems(); }
    JsonListModel* todos() const { return _activeState().todos(); }
    JsonListModel* toolRuns() const { return _activeState().toolRuns(); }
    GrowingText* streamingAnswer() const { return _activeState().streamingAnswer(); }
    bool isStreaming() const { return _activeState().isStreaming(); }
    bool isLoadingOlder() const { return _activeState().isLoadingOlder(); }
    const std::optional<PermissionRequest>& activePermissionRequest() const { return _activeState().activePermissionRequest(); }
    const std::optional<QuestionRequest>& activeQuestionRequest() const { return _activeState().activeQuestionRequest(); }
    QVariant activePermissionRequestValue() const { return _activeState().activePermissionRequestValue(); }
    QVariant activeQuestionRequestValue() const { return _activeState().activeQuestionRequestValue(); }

    // The state of a conversation seen before, or null.
    SessionState* session(const QString& sessionId) const;

    // ---- operations (on the open conversation unless an id is given)
    // Senders throw ChatTransportNotConnected after applying their local changes
    // when the transport has no socket; the connectivity banner shows the cause.
    void startNewSession();
    QCoro::Task<void> resumeSession(QString sessionId);
    QCoro::Task<void> refreshSession(QString sessionId);
    QCoro::Task<void> refreshActiveSession();
    void sendUserMessage(const QString& text, const std::optional<ImageAttachment>& attachment = std::nullopt);
    void cancel();
    Q_INVOKABLE void beginEdit(const QString& messageId);
    Q_INVOKABLE void cancelEdit();
    void submitEdit(const QString& text);
    void editUserMessage(const QString& targetId, const QString& newText);
    Q_INVOKABLE int laterUserMessageCount(const QString& messageId) const;
    std::optional<QString> messageTextById(const QString& messageId) const;
    void respondPermission(const QString& requestId, const QString& decision, const std::optional<QString>& persistAs);
    void respondQuestion(const QString& requestId, const std::vector<std::pair<QString, QString>>& answers);
    QCoro::Task<void> loadOlderTranscript();
    QCoro::Task<void> reconnectFromTerminal();
    QCoro::Task<void> applyTenantEvent(QString sessionId);

    // Reloads the controller started on its own (after a resume, or once an answer
    // ended) that have not finished yet.
    int backgroundWork() const { return _backgroundWork; }
    // Waits until no such reload is running; for a process that is about to end.
    QCoro::Task<void> settle();
    void onPermissionResolved(const QString& requestId, const QString& sessionId);

signals:
    void activeSessionIdChanged();
    void editingMessageIdChanged();
    void liveStateChanged();
    void transportLastErrorChanged();
    void isStreamingChanged();
    void isLoadingOlderChanged();
    void activePermissionRequestChanged();
    void activeQuestionRequestChanged();
    // A short notice for the top of the window (scheduled reminders).
    void transientNotification(const QString& title, const QString& text, int durationMs);
    void backgroundWorkFinished();
    // Any conversation, open or not: its answer ended (not when the user stopped it),
    // a tool asks for approval, or the agent asks a question.
    void answerEnded(const QString& sessionId);
    void permissionRequested(const QString& sessionId);
    void questionRequested(const QString& sessionId);

private:
    SessionState& _ensure(const QString& sessionId);
    SessionState* _activeStateOrNull() const;
    const SessionState& _activeState() const;
    void _setActiveSessionId(const QString& sessionId);
    void _setEditingMessageId(std::optional<QString> messageId);
    void _onLiveState(ChatTransport::LiveState state);
    void _announce(const ServerEvent& event);
    std::optional<QString> _locale() const;
    QDateTime _now() const;
    // Runs work that nobody awaits, counted in backgroundWork(); failures end as a debug line.
    QCoro::Task<void> _runDetached(QCoro::Task<void> work, QString what);

    LastSeenStore& _lastSeen;
    int _backgroundWork = 0;
    ReplyLanguageProvider _replyLanguage;
    McpStatusSink _mcpStatus;
    AccessTokenRefresh _refreshAccessToken;
    TranscriptApi& _transcriptApi;
    std::shared_ptr<ChatTransport> _transport;

    UuidGenerator _newId = newUuid;
    Clock _clock;
    LocalizationsProvider _l10n = &currentLocalizations;

    std::map<QString, std::unique_ptr<SessionState>> _sessions;
    // Conversations whose new transcript entries are fetched when their answer ends.
    QSet<QString> _deferredTenantDeltas;
    // Conversations reloaded when their answer ends (a resume arrived mid-answer).
    QSet<QString> _deferredRefreshes;
    QHash<QString, QMetaObject::Connection> _displayWorkers;
    std::unique_ptr<SessionState> _placeholder;
    std::optional<QString> _activeSessionId;
    std::optional<QString> _editingMessageId;
    ChatTransport::LiveState _liveState = ChatTransport::LiveState::idle;

    std::unique_ptr<StreamAssembler> _assembler;
    std::unique_ptr<ToolEventApplier> _applier;
    std::unique_ptr<TranscriptLoader> _loader;
    std::unique_ptr<ChatEventRouter> _router;
    void _buildCollaborators();

    QMetaObject::Connection _eventsSubscription;
    QMetaObject::Connection _stateSubscription;
    QMetaObject::Connection _lastErrorSubscription;
};
