#pragma once

#include "core/json/json.h"

#include <QString>
#include <functional>

class ConversationStore;
struct TranscriptEntryRow;

// Writes one answer into the transcript in the same pieces the client builds from the stream:
// a run of reasoning deltas is one "thinking" entry, a run of answer deltas one "assistant"
// entry (ended by anything else), a tool call with its result one "tool" entry, a verifier run
// one "verify" entry, an error one "system" entry. Each entry is written when it is complete.
class TurnRecorder {
public:
    using Appended = std::function<void(const TranscriptEntryRow&)>;
    TurnRecorder(ConversationStore& store, QString conversationId, Appended onAppended);

    void thinking(const QString& delta);
    void content(const QString& delta);
    void verify(const QString& delta);
    void verdict(const QString& action, const QString& deficiency);
    // The answer written so far in this turn is withdrawn (a revised answer follows).
    void answerReplace();
    void tool(const QString& toolUseId, const QString& toolName, const Json& input, const QString& description,
        bool isError, const Json& content, const QString& visualPackage);
    void system(const QString& text, const QString& kind);
    void finish(const QString& stopReason);

    QString streamedText() const { return _streamed; } // every delta, for token counting

private:
    void _close(const QString& stopReason = {});
    void _append(const QString& type, const Json& message);

    ConversationStore& _store;
    QString _conversationId;
    Appended _onAppended;
    QString _openType; // "", "thinking", "assistant" or "verify"
    QString _openText;
    QString _lastAssistantUuid;
    QString _streamed;
};
