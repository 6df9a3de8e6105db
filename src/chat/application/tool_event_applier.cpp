/*
 * Applies tool, to-do, error and permission events to a SessionState. A tool call is written
 * twice, as a tool row in the messages and as an entry in toolRuns, and the result later finds
 * both through toolUseId. StreamAssembler closes the open answer before a tool row is added, and
 * the empty answer appended after that row is where its next text delta continues.
 */
#include "chat/application/tool_event_applier.h"

// Keeps a reference to the assembler, which must outlive this object.
ToolEventApplier::ToolEventApplier(const StreamAssembler& assembler, UuidGenerator newId, LocalizationsProvider l10n, Clock now)
    : _assembler(assembler)
    , _newId(std::move(newId))
    , _l10n(std::move(l10n))
    , _clock(std::move(now))
{
}

// applyToolResult reads toolUseId and rewrites completed and errored by these same key names, so
// change them together. Both flags false means the run has no result yet.
Json ToolEventApplier::toolRunEntry(
    const QString& toolUseId, const QString& toolName, const Json& input, bool completed, bool errored)
{
    Json run = Json::object();
    run["toolUseId"] = json::str(toolUseId);
    run["toolName"] = json::str(toolName);
    run["input"] = input;
    run["completed"] = completed;
    run["errored"] = errored;
    return run;
}

void ToolEventApplier::_appendSystem(SessionState& state, const QString& text) const
{
    state.messages()->append(makeChatMessage(_newId(), MessageRole::system, { .text = text }));
}

void ToolEventApplier::applyToolCall(SessionState& state, const ToolCall& event) const
{
    // Must come before the tool row is appended, while the open answer is still last. [assistant
    // "Hi"] becomes [assistant "Hi", tool, assistant ""]; a second call straight after removes
    // that empty answer first, giving two tool rows and one placeholder.
    _assembler.endOpenAssistantSegment(state);
    state.toolRuns()->append(toolRunEntry(event.toolUseId, event.toolName, event.input, false, false));
    state.messages()->append(makeChatMessage(_newId(), MessageRole::tool,
        { .text = textsOf(_l10n).chatToolCallLabel(event.toolName),
            .toolUseId = event.toolUseId,
            .toolName = event.toolName,
            .toolInput = event.input }));
    // The placeholder the next content_delta extends; removed again if nothing comes.
    state.messages()->append(makeChatMessage(_newId(), MessageRole::assistant, { .streaming = true }));
}

void ToolEventApplier::applyToolResult(SessionState& state, const ToolResult& event) const
{
    MessageListModel& messages = *state.messages();
    for (int i = 0; i < messages.count(); ++i) {
        const ChatMessage& old = *messages.at(i);
        if (old.role != MessageRole::tool || old.toolUseId != event.toolUseId)
            continue;
        // A new entry under the same id: the rows that show it redraw it whole.
        messages.replaceAt(i, makeChatMessage(old.id, MessageRole::tool,
            { .text = event.description.value_or(old.text),
                .toolUseId = old.toolUseId,
                .toolName = event.toolName ? event.toolName : old.toolName,
                .toolInput = old.toolInput,
                .toolCompleted = !event.isError,
                .toolErrored = event.isError,
                .visualPackageJson = event.visualPackage }));
        // Only the first row with this id is updated. A result without a description or tool name
        // keeps those of the call.
        break;
    }

    JsonListModel& runs = *state.toolRuns();
    for (int i = 0; i < runs.count(); ++i) {
        if (json::string(runs.at(i), "toolUseId") != event.toolUseId)
            continue;
        // Edits a copy and puts it back through replaceAt, so that the model handles the change.
        // With isError true the run ends as completed false, errored true.
        Json updated = runs.at(i);
        updated["completed"] = !event.isError;
        updated["errored"] = event.isError;
        runs.replaceAt(i, std::move(updated));
        break;
    }
}

void ToolEventApplier::applyTodoUpdate(SessionState& state, const TodoUpdate& event) const
{
    // The event carries the full list, which replaces the old one without merging.
    state.todos()->assign(event.todos);
}

void ToolEventApplier::applyError(SessionState& state, const ErrorEvent& event) const
{
    MessageListModel& messages = *state.messages();
    // Close the answer before the error row is appended: afterwards it would no longer be last and
    // this check would miss it.
    if (!messages.isEmpty() && messages.last()->role == MessageRole::assistant && messages.last()->streaming) {
        const ChatMessagePtr last = messages.last();
        if (last->hasNoText()) {
            messages.removeAt(messages.count() - 1);
        } else {
            last->finish(_clock ? _clock() : QDateTime::currentDateTime());
            messages.notifyChanged();
        }
    }
    _appendSystem(state, textsOf(_l10n).chatSystemError(event.message));
    state.setIsStreaming(false);
}

void ToolEventApplier::applyPermissionResolved(SessionState& state, const QString& requestId) const
{
    // A reference into the state, so it is not read again after the reset below. An id that does
    // not match, or a repeated event, changes nothing and adds no note.
    const auto& pending = state.activePermissionRequest();
    if (!pending || pending->requestId != requestId)
        return;
    state.setActivePermissionRequest(std::nullopt);
    _appendSystem(state, textsOf(_l10n).chatSystemPermissionResolvedElsewhere());
}
