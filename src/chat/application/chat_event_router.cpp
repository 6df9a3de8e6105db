/*
 * Takes one server event at a time and passes it on to the code that changes conversation state.
 * handle() first takes out two kinds: tool-server status goes to a hook, and finished scheduled
 * tasks become a notice plus a message in the open conversation. Other events need a session id;
 * with one, the ensure hook supplies the state and _dispatch() picks the operation by the event's
 * type. The assembler and the applier are held by reference, so both must outlive the router.
 */
#include "chat/application/chat_event_router.h"

namespace {

// Merges several lambdas into one callable for std::visit. Overload resolution prefers a lambda
// that names the exact event type over the generic one.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

ChatEventRouter::ChatEventRouter(
    Hooks hooks, const StreamAssembler& assembler, const ToolEventApplier& applier, UuidGenerator newId, LocalizationsProvider l10n)
    : _hooks(std::move(hooks))
    , _assembler(assembler)
    , _applier(applier)
    , _newId(std::move(newId))
    , _l10n(std::move(l10n))
{
}

void ChatEventRouter::handle(const ServerEvent& event) const
{
    if (const auto* status = std::get_if<McpStatusEvent>(&event)) {
        if (_hooks.mcpStatus)
            _hooks.mcpStatus(*status);
        return;
    }
    if (const auto* task = std::get_if<ScheduledTaskCompletedEvent>(&event)) {
        _scheduledTaskCompleted(*task);
        return;
    }
    // An event without a conversation is dropped here, before ensure is called.
    const std::optional<QString> sessionId = sessionIdOf(event);
    if (!sessionId)
        return;
    SessionState& state = _hooks.ensure(*sessionId);
    // Lives until handle() returns, so all message changes made by one event fall within one
    // batch.
    MessageListModel::Batch batch(*state.messages());
    _dispatch(state, event);
}

void ChatEventRouter::_scheduledTaskCompleted(const ScheduledTaskCompletedEvent& event) const
{
    const AppLocalizations& texts = textsOf(_l10n);
    const bool ok = event.status == QLatin1String("ok");
    const QString summary = ok ? texts.chatScheduledTaskFiredOk(event.description)
                               : texts.chatScheduledTaskFiredError(event.description, event.status);
    // Sent before the check for an open conversation, so the notice appears even when none is
    // open.
    if (_hooks.notify)
        _hooks.notify(texts.messageBubbleSystem(), summary, kScheduledTaskNoticeMs);

    // The reminder lands in whatever conversation is open, not in its own.
    const std::optional<QString> active = _hooks.activeSessionId();
    if (!active)
        return;
    SessionState& state = _hooks.ensure(*active);
    // A reply of only spaces counts as none: status "ok" with "  " appends the summary as a system
    // message. Any status other than "ok" also gives the summary, even if a reply came along.
    const QString reply = event.replyText.value_or(QString()).trimmed();
    if (ok && !reply.isEmpty())
        state.messages()->append(makeChatMessage(_newId(), MessageRole::assistant, { .text = reply }));
    else
        state.messages()->append(makeChatMessage(_newId(), MessageRole::system, { .text = summary }));
}

void ChatEventRouter::_dispatch(SessionState& state, const ServerEvent& event) const
{
    // The generic lambda at the end accepts the event types not named here and does nothing with
    // them.
    std::visit(Overloaded {
                   [&](const ContentDelta& e) { _assembler.applyContentDelta(state, e); },
                   [&](const ThinkingDelta& e) { _assembler.applyThinkingDelta(state, e); },
                   [&](const VerifyDelta& e) { _assembler.applyVerifyDelta(state, e); },
                   [&](const VerifyVerdict& e) { _assembler.applyVerifyVerdict(state, e); },
                   [&](const AnswerReplace&) { _assembler.applyAnswerReplace(state); },
                   [&](const MessageStop& e) { _assembler.applyMessageStop(state, e); },
                   [&](const ErrorEvent& e) { _applier.applyError(state, e); },
                   [&](const ToolCall& e) { _applier.applyToolCall(state, e); },
                   [&](const ToolResult& e) { _applier.applyToolResult(state, e); },
                   [&](const TodoUpdate& e) { _applier.applyTodoUpdate(state, e); },
                   [&](const PermissionRequest& e) { state.setActivePermissionRequest(e); },
                   [&](const QuestionRequest& e) { state.setActiveQuestionRequest(e); },
                   [&](const SessionResumed& e) {
                       if (_hooks.onResumed)
                           _hooks.onResumed(e.sessionId);
                   },
                   [](const auto&) {},
               },
        static_cast<const ServerEvent::variant&>(event));
}
