#pragma once

#include "chat/application/session_state.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "chat/data/transcript_mapper.h"

#include <QCoroTask>

// Fetches transcript pages into a conversation and merges them with what arrived
// live. None of its operations fails: a failed fetch leaves the state as it was.
class TranscriptLoader {
public:
    // How far back a delta looks for entries that already arrived live.
    static constexpr int kRecentWindow = 12;

    TranscriptLoader(TranscriptApi& api, LastSeenStore& lastSeen, TranscriptMapper mapper = {});

    // Fills the conversation with its newest page. A longer list on screen is kept up
    // to where the page starts, or whole when the page starts at none of its rows.
    QCoro::Task<void> loadLatestInto(SessionState& state, QString sessionId);
    // Puts the next older page in front; one request at a time.
    QCoro::Task<void> loadOlderInto(SessionState& state, QString sessionId);
    // Appends what is new since lastUuid, skipping entries already shown; true
    // when it appended or moved lastUuid.
    QCoro::Task<bool> applyTenantDelta(SessionState& state, QString sessionId);

private:
    std::optional<QString> _readLastSeen(const QString& sessionId);
    void _advance(SessionState& state, const QString& sessionId, const QString& uuid);

    TranscriptApi& _api;
    LastSeenStore& _lastSeen;
    TranscriptMapper _mapper;
};
