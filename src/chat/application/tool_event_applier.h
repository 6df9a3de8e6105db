#pragma once

#include "chat/application/engine_support.h"
#include "chat/application/session_state.h"
#include "chat/application/stream_assembler.h"
#include "l10n/localization_scope.h"
#include "transport/domain/server_event.h"

// Records tool calls and their results, the to-do list, errors, and permission
// requests answered elsewhere. Keeps no state between calls.
class ToolEventApplier {
public:
    ToolEventApplier(const StreamAssembler& assembler, UuidGenerator newId = newUuid,
        LocalizationsProvider l10n = &currentLocalizations, Clock now = {});

    void applyToolCall(SessionState& state, const ToolCall& event) const;
    void applyToolResult(SessionState& state, const ToolResult& event) const;
    void applyTodoUpdate(SessionState& state, const TodoUpdate& event) const;
    void applyError(SessionState& state, const ErrorEvent& event) const;
    void applyPermissionResolved(SessionState& state, const QString& requestId) const;

    // A tool run as the tool views read it.
    static Json toolRunEntry(const QString& toolUseId, const QString& toolName, const Json& input, bool completed,
        bool errored);

private:
    void _appendSystem(SessionState& state, const QString& text) const;

    const StreamAssembler& _assembler;
    UuidGenerator _newId;
    LocalizationsProvider _l10n;
    Clock _clock;
};
