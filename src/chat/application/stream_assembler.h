#pragma once

#include "chat/application/engine_support.h"
#include "chat/application/session_state.h"
#include "l10n/localization_scope.h"
#include "transport/domain/server_event.h"

// Grows the streamed texts of a conversation (answer, reasoning, verification),
// closes them at the end of a turn and repairs the list after a lost connection.
// Deltas carry no entry id: each extends the newest streaming entry of its role
// (for answer text only when that entry is the last one) or opens a new entry.
// Keeps no state between calls.
class StreamAssembler {
public:
    explicit StreamAssembler(UuidGenerator newId = newUuid, LocalizationsProvider l10n = &currentLocalizations, Clock now = {});

    void applyContentDelta(SessionState& state, const ContentDelta& event) const;
    void applyThinkingDelta(SessionState& state, const ThinkingDelta& event) const;
    void applyVerifyDelta(SessionState& state, const VerifyDelta& event) const;
    void applyVerifyVerdict(SessionState& state, const VerifyVerdict& event) const;
    void applyAnswerReplace(SessionState& state) const;
    void applyMessageStop(SessionState& state, const MessageStop& event) const;
    // Closes the answer segment that is open at the end of the list: kept when it
    // has text, removed when empty.
    void endOpenAssistantSegment(SessionState& state) const;
    // After the transport lost its socket: a turn in progress is closed and noted.
    void applyTransportDrop(SessionState& state) const;
    // Before a new message or an edit is sent: nothing may still be streaming.
    void finalizeStaleStreaming(SessionState& state) const;

    ChatMessagePtr _lastStreamingAssistantIn(const SessionState& state) const;
    ChatMessagePtr _lastStreamingThinkingIn(const SessionState& state) const;
    ChatMessagePtr _lastStreamingVerifyIn(const SessionState& state) const;

private:
    QDateTime _now() const;
    void _appendStreaming(SessionState& state, MessageRole role, const QString& text) const;

    UuidGenerator _newId;
    LocalizationsProvider _l10n;
    Clock _clock;
};
