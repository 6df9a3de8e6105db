/*
 * Runs the chat's conversations: it keeps one SessionState per session id and marks one as active.
 * User actions change the active state and send events to the transport; server events come back
 * through the router, which works on the same states with the assembler and the applier. The
 * loader fills in stored transcript pages. Reloads that would disturb a streaming answer are noted
 * by session id and run when it ends. onStart connects the transport's signals and onClose ends
 * those connections.
 */
#include "chat/application/chat_controller.h"

#include "core/logging/debug_print.h"

#include <QCoroSignal>

ChatController::ChatController(LastSeenStore& lastSeen, ReplyLanguageProvider replyLanguage, McpStatusSink mcpStatus,
    AccessTokenRefresh refreshAccessToken, TranscriptApi& transcriptApi, std::shared_ptr<ChatTransport> transport,
    QObject* parent)
    : QObject(parent)
    , _lastSeen(lastSeen)
    , _replyLanguage(std::move(replyLanguage))
    , _mcpStatus(std::move(mcpStatus))
    , _refreshAccessToken(std::move(refreshAccessToken))
    , _transcriptApi(transcriptApi)
    , _transport(std::move(transport))
    , _placeholder(std::make_unique<SessionState>())
{
    _buildCollaborators();
}

// The transport is shared and may outlive this object, so its signals are cut before members such
// as _router go away.
ChatController::~ChatController()
{
    onClose();
}

void ChatController::_buildCollaborators()
{
    // The collaborators read the controller's current ids, clock and texts, so
    // that tests may pin those at any time.
    UuidGenerator ids = [this] { return _newId(); };
    LocalizationsProvider l10n = [this] { return _l10n ? _l10n() : nullptr; };
    Clock clock = [this] { return _now(); };
    // The order follows the references: the applier takes the assembler, and the router takes
    // both.
    _assembler = std::make_unique<StreamAssembler>(ids, l10n, clock);
    _applier = std::make_unique<ToolEventApplier>(*_assembler, ids, l10n, clock);
    _loader = std::make_unique<TranscriptLoader>(_transcriptApi, _lastSeen);
    ChatEventRouter::Hooks hooks {
        .ensure = [this](const QString& id) -> SessionState& { return _ensure(id); },
        .activeSessionId = [this] { return _activeSessionId; },
        .mcpStatus = [this](const McpStatusEvent& e) {
            if (_mcpStatus)
                _mcpStatus(e);
        },
        .notify = [this](const QString& title, const QString& text, int ms) { emit transientNotification(title, text, ms); },
        .onResumed = [this](const QString& id) { _runDetached(refreshSession(id), QStringLiteral("refreshing a resumed conversation")); },
    };
    _router = std::make_unique<ChatEventRouter>(std::move(hooks), *_assembler, *_applier, ids, l10n);
}

void ChatController::setUuidGenerator(UuidGenerator newId) { _newId = std::move(newId); }
void ChatController::setClock(Clock now) { _clock = std::move(now); }
void ChatController::setLocalizationsProvider(LocalizationsProvider l10n) { _l10n = std::move(l10n); }

QDateTime ChatController::_now() const { return _clock ? _clock() : QDateTime::currentDateTime(); }

void ChatController::onStart()
{
    // A live subscription marks the controller as started, so a second call does nothing; onClose
    // resets it, which allows another start.
    if (!_transport || _eventsSubscription)
        return;
    _eventsSubscription = connect(_transport.get(), &ChatTransport::serverEvent, this,
        [this](const ServerEvent& event) {
            // The router handles the event first, so whoever reacts to an announcement reads the
            // state as it is afterwards.
            _router->handle(event);
            _announce(event);
        });
    _stateSubscription = connect(_transport.get(), &ChatTransport::stateChanged, this, &ChatController::_onLiveState);
    _lastErrorSubscription
        = connect(_transport.get(), &ChatTransport::lastErrorChanged, this, &ChatController::transportLastErrorChanged);
    // The transport may have changed state before the connections existed. Its present state is
    // taken over directly, without the drop handling in _onLiveState.
    if (_liveState != _transport->state()) {
        _liveState = _transport->state();
        emit liveStateChanged();
    }
}

void ChatController::_announce(const ServerEvent& event)
{
    if (const auto* stop = std::get_if<MessageStop>(&event)) {
        if (stop->stopReason != QStringLiteral("cancelled"))
            emit answerEnded(stop->sessionId);
    } else if (const auto* permission = std::get_if<PermissionRequest>(&event)) {
        emit permissionRequested(permission->sessionId);
    } else if (const auto* question = std::get_if<QuestionRequest>(&event)) {
        emit questionRequested(question->sessionId);
    }
}

void ChatController::onClose()
{
    // This can run again from the destructor after an explicit call: disconnecting an empty
    // Connection does nothing.
    disconnect(_eventsSubscription);
    disconnect(_stateSubscription);
    disconnect(_lastErrorSubscription);
    _eventsSubscription = {};
    _stateSubscription = {};
    _lastErrorSubscription = {};
    for (const QMetaObject::Connection& worker : std::as_const(_displayWorkers))
        disconnect(worker);
    _displayWorkers.clear();
}

QVariant ChatController::transportLastErrorValue() const
{
    const std::optional<QString> error = _transport ? _transport->lastError() : std::nullopt;
    return error ? QVariant(*error) : QVariant();
}

void ChatController::_onLiveState(ChatTransport::LiveState state)
{
    _liveState = state;
    emit liveStateChanged();
    if (state == ChatTransport::LiveState::closed || state == ChatTransport::LiveState::error) {
        // A drop is applied to each known conversation, not just the open one, since an answer may
        // be streaming in the background.
        for (auto& [id, session] : _sessions) {
            MessageListModel::Batch batch(*session->messages());
            _assembler->applyTransportDrop(*session);
        }
    }
}

SessionState* ChatController::session(const QString& sessionId) const
{
    auto it = _sessions.find(sessionId);
    return it == _sessions.end() ? nullptr : it->second.get();
}

SessionState& ChatController::_ensure(const QString& sessionId)
{
    if (SessionState* existing = session(sessionId))
        return *existing;
    auto made = std::make_unique<SessionState>(this);
    // The map owns the state through a unique_ptr, so this address stays the same when other
    // sessions are added; the lambdas below and suspended coroutines depend on that.
    SessionState* state = made.get();
    _sessions.emplace(sessionId, std::move(made));
    _displayWorkers.insert(sessionId, installDisplayWorker(*state));

    // The controller's own signals follow the open conversation only.
    auto forward = [this, state](void (ChatController::*signal)()) {
        // The comparison happens when the signal arrives, not when it is connected, so forwarding
        // follows the user from one conversation to the next.
        return [this, state, signal] {
            if (_activeStateOrNull() == state)
                emit(this->*signal)();
        };
    };
    connect(state, &SessionState::isStreamingChanged, this, forward(&ChatController::isStreamingChanged));
    connect(state, &SessionState::isStreamingChanged, this, [this, state, sessionId] {
        if (state->isStreaming())
            return;
        // remove both tests and clears the mark. A pending full reload takes precedence over a
        // pending delta, so one stream end starts at most one fetch.
        if (_deferredRefreshes.remove(sessionId)) {
            _deferredTenantDeltas.remove(sessionId); // the reload brings those entries too
            _runDetached(refreshSession(sessionId), QStringLiteral("reloading after an answer"));
        } else if (_deferredTenantDeltas.remove(sessionId)) {
            _runDetached(applyTenantEvent(sessionId), QStringLiteral("fetching new entries after an answer"));
        }
    });
    connect(state, &SessionState::isLoadingOlderChanged, this, forward(&ChatController::isLoadingOlderChanged));
    connect(state, &SessionState::activePermissionRequestChanged, this,
        forward(&ChatController::activePermissionRequestChanged));
    connect(state, &SessionState::activeQuestionRequestChanged, this,
        forward(&ChatController::activeQuestionRequestChanged));
    return *state;
}

SessionState* ChatController::_activeStateOrNull() const
{
    return _activeSessionId ? session(*_activeSessionId) : nullptr;
}

// Gives readers a valid state even when no conversation is open: the placeholder stands in for the
// missing one.
const SessionState& ChatController::_activeState() const
{
    const SessionState* state = _activeStateOrNull();
    return state ? *state : *_placeholder;
}

void ChatController::_setActiveSessionId(const QString& sessionId)
{
    if (_activeSessionId == sessionId)
        return;
    // Set before the signals, so that listeners read the new conversation. The four after
    // activeSessionIdChanged follow unconditionally, because their values now come from another
    // state, even if they happen to be equal.
    _activeSessionId = sessionId;
    emit activeSessionIdChanged();
    emit isStreamingChanged();
    emit isLoadingOlderChanged();
    emit activePermissionRequestChanged();
    emit activeQuestionRequestChanged();
}

void ChatController::_setEditingMessageId(std::optional<QString> messageId)
{
    if (_editingMessageId == messageId)
        return;
    _editingMessageId = std::move(messageId);
    emit editingMessageIdChanged();
}

std::optional<QString> ChatController::_locale() const
{
    if (!_replyLanguage)
        return std::nullopt;
    // Choosing the language must not stop a message: a std::exception from the provider just
    // leaves the locale out.
    try {
        return _replyLanguage();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Gives a task nobody awaits a place for its errors, and counts it so that settle can wait. Both
// arguments are taken by value and so live in the coroutine frame until the work ends.
QCoro::Task<void> ChatController::_runDetached(QCoro::Task<void> work, QString what)
{
    ++_backgroundWork;
    try {
        co_await std::move(work);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[chat] %1 failed: %2").arg(what, QString::fromUtf8(e.what())));
    }
    // With two tasks running, the first to end takes the count from 2 to 1 silently; the second
    // reaches 0 and emits.
    if (--_backgroundWork == 0)
        emit backgroundWorkFinished();
}

QCoro::Task<void> ChatController::settle()
{
    // Checked again after each signal, as new work may have begun before this coroutine resumes.
    while (_backgroundWork > 0)
        co_await qCoro(this, &ChatController::backgroundWorkFinished);
}

void ChatController::startNewSession()
{
    const QString id = _newId();
    _ensure(id);
    _setActiveSessionId(id);
    _transport->send(StartSessionEvent { id });
}

QCoro::Task<void> ChatController::resumeSession(QString sessionId)
{
    if (SessionState* known = session(sessionId); known && known->isStreaming()) {
        // An answer is still coming in: what is on screen is newer than any page.
        _setActiveSessionId(sessionId);
        _transport->registerActiveSession(sessionId, known->lastUuid);
        co_return;
    }
    SessionState& state = _ensure(sessionId);
    _setActiveSessionId(sessionId);
    co_await _loader->loadLatestInto(state, sessionId);
    // Another conversation opened while this one loaded: it owns the transport now.
    if (_activeSessionId != sessionId)
        co_return;
    // lastUuid is read after the load, so a value the loader has set is used. Registering comes
    // before sending because the send may throw, and the transport then needs to know the session
    // for its later resume.
    _transport->registerActiveSession(sessionId, state.lastUuid);
    try {
        _transport->send(ResumeSessionEvent { sessionId, state.lastUuid });
    } catch (const ChatTransportNotConnected&) {
        // The transport sends the same resume after its next auth_ack.
    }
}

QCoro::Task<void> ChatController::refreshSession(QString sessionId)
{
    SessionState* state = session(sessionId);
    if (!state)
        co_return;
    // A page fetched mid-answer would replace entries that are still growing; reload
    // once the answer has ended.
    if (state->isStreaming()) {
        _deferredRefreshes.insert(sessionId);
        if (_activeSessionId == sessionId)
            _transport->registerActiveSession(sessionId, state->lastUuid);
        co_return;
    }
    co_await _loader->loadLatestInto(*state, sessionId);
    // The open conversation may have changed during the load; a background one must not take over
    // the registration.
    if (_activeSessionId == sessionId)
        _transport->registerActiveSession(sessionId, state->lastUuid);
}

QCoro::Task<void> ChatController::refreshActiveSession()
{
    if (_activeSessionId)
        co_await refreshSession(*_activeSessionId);
}

void ChatController::sendUserMessage(const QString& text, const std::optional<ImageAttachment>& attachment)
{
    SessionState* state = _activeStateOrNull();
    if (!state)
        return;
    const QString trimmed = text.trimmed();
    // An image may go without text, but blank text on its own is dropped.
    if (trimmed.isEmpty() && !attachment)
        return;
    std::optional<MessageListModel::Batch> batch(std::in_place, *state->messages());
    _assembler->finalizeStaleStreaming(*state);
    const ChatMessagePtr user
        = makeChatMessage(_newId(), MessageRole::user, { .text = trimmed, .createdAt = _now(), .image = attachment });
    state->messages()->append(user);
    state->messages()->append(makeChatMessage(_newId(), MessageRole::assistant, { .streaming = true }));
    state->setIsStreaming(true);

    // Carries the id of the entry just appended, so both sides name the message alike.
    UserInputEvent event { *_activeSessionId, trimmed, _locale(), user->id, {} };
    if (attachment)
        event.attachments.push_back(*attachment);
    // Ends the batch before sending, so the list update is complete by the time the transport
    // acts.
    batch.reset();
    _transport->send(event);
}

void ChatController::cancel()
{
    if (_activeSessionId)
        _transport->send(CancelEvent { *_activeSessionId });
}

void ChatController::beginEdit(const QString& messageId)
{
    if (_activeSessionId && !isStreaming())
        _setEditingMessageId(messageId);
}

void ChatController::cancelEdit() { _setEditingMessageId(std::nullopt); }

void ChatController::submitEdit(const QString& text)
{
    // Copied before it is cleared. Edit mode ends first, so it is left even if editUserMessage
    // turns the text down as blank.
    const std::optional<QString> target = _editingMessageId;
    _setEditingMessageId(std::nullopt);
    if (target)
        editUserMessage(*target, text);
}

// Rewrites a user message in place and drops what came after it. With u1, a1, u2, a2 in the list,
// editing u1 leaves u1 with a new id and text, then an empty streaming answer; a1, u2 and a2 are
// gone.
void ChatController::editUserMessage(const QString& targetId, const QString& newText)
{
    SessionState* state = _activeStateOrNull();
    if (!state || state->isStreaming())
        return;
    const QString trimmed = newText.trimmed();
    if (trimmed.isEmpty())
        return;
    MessageListModel& messages = *state->messages();
    ChatMessagePtr target;
    for (const ChatMessagePtr& m : messages.list()) {
        if (m->role == MessageRole::user && m->id == targetId) {
            target = m;
            break;
        }
    }
    if (!target)
        return;

    std::optional<MessageListModel::Batch> batch(std::in_place, *state->messages());
    _assembler->finalizeStaleStreaming(*state);
    messages.removeFrom(messages.indexOf(target.get()) + 1);
    // The event names both ids, so the old one is saved before it is overwritten.
    const QString oldId = target->id;
    target->id = _newId();
    target->text = trimmed;
    target->touch();
    messages.notifyChanged();
    messages.append(makeChatMessage(_newId(), MessageRole::assistant, { .streaming = true }));
    state->setIsStreaming(true);
    batch.reset();

    _transport->send(EditUserMessageEvent { *_activeSessionId, oldId, target->id, trimmed, _locale() });
}

// Counts the user messages that an edit of this one would remove: with u1, a1, u2, a2, u3 in the
// list, the answer for u1 is 2. An unknown id gives 0.
int ChatController::laterUserMessageCount(const QString& messageId) const
{
    const SessionState* state = _activeStateOrNull();
    if (!state)
        return 0;
    const ChatMessageList& list = state->messages()->list();
    auto it = std::find_if(list.begin(), list.end(), [&](const ChatMessagePtr& m) { return m->id == messageId; });
    if (it == list.end())
        return 0;
    return int(std::count_if(it + 1, list.end(), [](const ChatMessagePtr& m) { return m->role == MessageRole::user; }));
}

// No value means no such message in the open conversation, which differs from a message with empty
// text; the role does not matter.
std::optional<QString> ChatController::messageTextById(const QString& messageId) const
{
    const SessionState* state = _activeStateOrNull();
    if (!state)
        return std::nullopt;
    for (const ChatMessagePtr& m : state->messages()->list()) {
        if (m->id == messageId)
            return m->text;
    }
    return std::nullopt;
}

void ChatController::respondPermission(
    const QString& requestId, const QString& decision, const std::optional<QString>& persistAs)
{
    SessionState* state = _activeStateOrNull();
    if (!state)
        return;
    // Sent before the request is cleared: if the send throws, the request stays in place and can
    // be answered again.
    _transport->send(PermissionResponseEvent { *_activeSessionId, requestId, decision, persistAs });
    state->setActivePermissionRequest(std::nullopt);
}

void ChatController::respondQuestion(const QString& requestId, const std::vector<std::pair<QString, QString>>& answers)
{
    SessionState* state = _activeStateOrNull();
    if (!state)
        return;
    _transport->send(QuestionResponseEvent { *_activeSessionId, requestId, answers });
    state->setActiveQuestionRequest(std::nullopt);
}

QCoro::Task<void> ChatController::loadOlderTranscript()
{
    SessionState* state = _activeStateOrNull();
    if (!state)
        co_return;
    // The target state is chosen before the wait, so switching conversations during the load does
    // not redirect the older entries.
    co_await _loader->loadOlderInto(*state, *_activeSessionId);
}

QCoro::Task<void> ChatController::reconnectFromTerminal()
{
    if (!_refreshAccessToken)
        co_return;
    const std::optional<QString> token = co_await _refreshAccessToken();
    if (token)
        co_await _transport->connectWithToken(*token);
}

QCoro::Task<void> ChatController::applyTenantEvent(QString sessionId)
{
    SessionState* state = session(sessionId);
    if (!state)
        co_return;
    // While an answer streams, the stored copies of its entries would sit next to their
    // still-growing live twins, whose partial texts no de-duplication can match. Fetch
    // once the turn has ended instead; by then the live entries are complete.
    if (state->isStreaming()) {
        _deferredTenantDeltas.insert(sessionId);
        co_return;
    }
    // Re-registration needs new entries and the conversation still being open after the wait;
    // otherwise the transport's registration is left alone.
    const bool advanced = co_await _loader->applyTenantDelta(*state, sessionId);
    if (advanced && _activeSessionId == sessionId)
        _transport->registerActiveSession(sessionId, state->lastUuid);
}

void ChatController::onPermissionResolved(const QString& requestId, const QString& sessionId)
{
    // Looked up by id rather than taken from the active session, so a request answered elsewhere
    // is also settled in a background conversation; an unknown session is ignored.
    if (SessionState* state = session(sessionId))
        _applier->applyPermissionResolved(*state, requestId);
}
