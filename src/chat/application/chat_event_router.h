#pragma once

#include "chat/application/engine_support.h"
#include "chat/application/session_state.h"
#include "chat/application/stream_assembler.h"
#include "chat/application/tool_event_applier.h"
#include "transport/domain/server_event.h"

#include <functional>
#include <optional>

// Receives the tool-server status events (all conversations).
using McpStatusSink = std::function<void(const McpStatusEvent&)>;
// Shows a transient notification at the top of the window: title, text, duration in ms.
using TransientNotifier = std::function<void(const QString& title, const QString& text, int durationMs)>;

// Hands each server event to the conversation it belongs to, through exactly one
// operation of the assembler or the applier.
class ChatEventRouter {
public:
    static constexpr int kScheduledTaskNoticeMs = 4000;

    struct Hooks {
        std::function<SessionState&(const QString& sessionId)> ensure;
        std::function<std::optional<QString>()> activeSessionId;
        McpStatusSink mcpStatus;
        TransientNotifier notify;
        std::function<void(const QString& sessionId)> onResumed;
    };

    ChatEventRouter(Hooks hooks, const StreamAssembler& assembler, const ToolEventApplier& applier,
        UuidGenerator newId = newUuid, LocalizationsProvider l10n = &currentLocalizations);

    void handle(const ServerEvent& event) const;

private:
    void _scheduledTaskCompleted(const ScheduledTaskCompletedEvent& event) const;
    void _dispatch(SessionState& state, const ServerEvent& event) const;

    Hooks _hooks;
    const StreamAssembler& _assembler;
    const ToolEventApplier& _applier;
    UuidGenerator _newId;
    LocalizationsProvider _l10n;
};
