/*
 * Applies streamed events to a conversation by changing its shared ChatMessage entries in place. A
 * delta looks for an open entry through the streaming flag, extends it, bumps its revision and
 * calls notifyChanged() so that the list signals the touched row; without an open entry it appends
 * a new one. Answer text is also handed to the state's streamingAnswer. Once an entry's streaming
 * flag is cleared, later deltas no longer reach it.
 */
#include "chat/application/stream_assembler.h"

#include <QUuid>

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

namespace {

// Scans from the end, so the newest match wins; null when nothing of that role is streaming. The
// returned pointer shares ownership, so the entry stays usable after it is removed from the list.
ChatMessagePtr lastStreaming(const SessionState& state, MessageRole role)
{
    const ChatMessageList& list = state.messages()->list();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->role == role && (*it)->streaming)
            return *it;
    }
    return nullptr;
}

// Stricter than lastStreaming: an answer with another entry below it does not count, so new text
// never grows above later entries. The empty check comes first because last() needs at least one
// row.
bool lastIsStreamingAssistant(const SessionState& state)
{
    const MessageListModel& messages = *state.messages();
    return !messages.isEmpty() && messages.last()->role == MessageRole::assistant && messages.last()->streaming;
}

void remove(SessionState& state, const ChatMessagePtr& message)
{
    const int row = state.messages()->indexOf(message.get());
    if (row >= 0)
        state.messages()->removeAt(row);
}

} // namespace

StreamAssembler::StreamAssembler(UuidGenerator newId, LocalizationsProvider l10n, Clock now)
    : _newId(std::move(newId))
    , _l10n(std::move(l10n))
    , _clock(std::move(now))
{
}

// An empty clock, the constructor's default, means the system time.
QDateTime StreamAssembler::_now() const { return _clock ? _clock() : QDateTime::currentDateTime(); }

ChatMessagePtr StreamAssembler::_lastStreamingAssistantIn(const SessionState& state) const
{
    return lastStreaming(state, MessageRole::assistant);
}

ChatMessagePtr StreamAssembler::_lastStreamingThinkingIn(const SessionState& state) const
{
    return lastStreaming(state, MessageRole::thinking);
}

ChatMessagePtr StreamAssembler::_lastStreamingVerifyIn(const SessionState& state) const
{
    return lastStreaming(state, MessageRole::verify);
}

void StreamAssembler::_appendStreaming(SessionState& state, MessageRole role, const QString& text) const
{
    ChatMessagePtr entry = makeChatMessage(_newId(), role, { .streaming = true });
    // Goes through appendStreamed instead of the initial text because even the first piece may end
    // in half a surrogate pair.
    entry->appendStreamed(text);
    // Set before the append, which signals the new row: a view may draw that row at once and reads
    // its text from here.
    if (role == MessageRole::assistant)
        state.streamingAnswer()->follow(entry->id, entry->text);
    state.messages()->append(std::move(entry));
}

void StreamAssembler::endOpenAssistantSegment(SessionState& state) const
{
    if (!lastIsStreamingAssistant(state))
        return;
    const ChatMessagePtr last = state.messages()->last();
    // A waiting surrogate half counts as text here, so such an entry is finished and not removed.
    if (last->hasNoText()) {
        state.messages()->removeAt(state.messages()->count() - 1);
        return;
    }
    last->finish(_now());
    state.messages()->notifyChanged();
}

void StreamAssembler::applyContentDelta(SessionState& state, const ContentDelta& event) const
{
    // Answer text ends the reasoning that preceded it; its end time is the answer's business.
    if (const ChatMessagePtr thinking = _lastStreamingThinkingIn(state)) {
        thinking->closeStreamedText();
        thinking->streaming = false;
        thinking->touch();
        state.messages()->notifyChanged();
    }
    if (lastIsStreamingAssistant(state)) {
        const ChatMessagePtr& last = state.messages()->last();
        // The first text of a placeholder redraws its row once (it drew "..." until now);
        // after that the row draws the text from the live text.
        const bool firstText = last->text.isEmpty();
        last->appendStreamed(event.delta);
        // On an empty placeholder the deltas "Hel" and "lo" add 2 to revision through these calls
        // but only 1 to rowRevision, so the second one redraws no row. A first piece that is only
        // half a character leaves the text empty, and the next delta then counts as the first
        // again.
        if (firstText)
            last->touch();
        else
            last->touchStreamedText();
        state.streamingAnswer()->follow(last->id, last->text);
        state.messages()->notifyChanged();
        return;
    }
    _appendStreaming(state, MessageRole::assistant, event.delta);
}

void StreamAssembler::applyThinkingDelta(SessionState& state, const ThinkingDelta& event) const
{
    // Closing the answer first keeps the order of arrival: answer text, reasoning and more answer
    // text become three entries, because the later text cannot join the closed one.
    endOpenAssistantSegment(state);
    if (const ChatMessagePtr thinking = _lastStreamingThinkingIn(state)) {
        thinking->appendStreamed(event.delta);
        // A full touch, because the live text follows only answers; reasoning has to be redrawn
        // from its entry.
        thinking->touch();
        state.messages()->notifyChanged();
        return;
    }
    _appendStreaming(state, MessageRole::thinking, event.delta);
}

void StreamAssembler::applyVerifyDelta(SessionState& state, const VerifyDelta& event) const
{
    // Unlike reasoning, verification leaves an open answer streaming, so applyAnswerReplace can
    // still find that answer above the verification entry.
    if (const ChatMessagePtr verify = _lastStreamingVerifyIn(state)) {
        verify->appendStreamed(event.delta);
        verify->touch();
        state.messages()->notifyChanged();
        return;
    }
    _appendStreaming(state, MessageRole::verify, event.delta);
}

void StreamAssembler::applyVerifyVerdict(SessionState& state, const VerifyVerdict& event) const
{
    // A verdict with no verification streaming is dropped. Otherwise it closes the entry, and a
    // later verification delta opens a new one.
    const ChatMessagePtr verify = _lastStreamingVerifyIn(state);
    if (!verify)
        return;
    verify->closeStreamedText();
    verify->streaming = false;
    verify->verdictAction = event.action;
    verify->verdictDeficiency = event.deficiency;
    verify->touch();
    state.messages()->notifyChanged();
}

void StreamAssembler::applyAnswerReplace(SessionState& state) const
{
    // Withdraws only an answer that is still streaming, even when other entries follow it;
    // finished answer segments stay.
    if (const ChatMessagePtr answer = _lastStreamingAssistantIn(state))
        remove(state, answer);
}

void StreamAssembler::applyMessageStop(SessionState& state, const MessageStop& event) const
{
    const QDateTime now = _now();
    // Both entries are looked up before anything changes, and they share one end time.
    const ChatMessagePtr answer = _lastStreamingAssistantIn(state);
    const ChatMessagePtr thinking = _lastStreamingThinkingIn(state);
    const bool cancelled = event.stopReason == QLatin1String("cancelled");

    if (cancelled) {
        // A stopped answer stays, even empty, so that the note "cancelled" has a place.
        if (answer) {
            answer->finish(now);
            answer->cancelled = true;
            answer->promptTokens = event.promptTokens;
            answer->completionTokens = event.completionTokens;
        }
        if (thinking) {
            thinking->finish(now);
            thinking->cancelled = true;
            // The token counts go on the answer when there is one and on the reasoning only
            // without it, so they do not appear twice.
            if (!answer) {
                thinking->promptTokens = event.promptTokens;
                thinking->completionTokens = event.completionTokens;
            }
        }
        state.setIsStreaming(false);
        state.messages()->notifyChanged();
        return;
    }

    if (answer) {
        // No cancelled note needs a place here, so an empty answer goes. The removal signals its
        // own row and needs no notifyChanged().
        if (answer->hasNoText()) {
            remove(state, answer);
        } else {
            answer->finish(now);
            answer->promptTokens = event.promptTokens;
            answer->completionTokens = event.completionTokens;
            state.messages()->notifyChanged();
        }
    }
    if (thinking) {
        thinking->finish(now);
        if (!answer) {
            thinking->promptTokens = event.promptTokens;
            thinking->completionTokens = event.completionTokens;
        }
        state.messages()->notifyChanged();
    }
    state.setIsStreaming(false);
}

void StreamAssembler::finalizeStaleStreaming(SessionState& state) const
{
    const QDateTime now = _now();
    MessageListModel& messages = *state.messages();
    bool finished = false;
    // Runs backwards because removeAt(i) shifts only the rows after i, which are already done:
    // with 5 rows, removing row 3 moves row 4 to 3, and the loop goes on at 2. Only empty answers
    // are removed; empty entries of other roles are finished like the rest.
    for (int i = messages.count() - 1; i >= 0; --i) {
        const ChatMessagePtr m = messages.at(i);
        if (!m->streaming)
            continue;
        if (m->role == MessageRole::assistant && m->hasNoText()) {
            messages.removeAt(i);
        } else {
            m->finish(now);
            finished = true;
        }
    }
    if (finished)
        messages.notifyChanged();
}

void StreamAssembler::applyTransportDrop(SessionState& state) const
{
    // The flag is cleared right below, so a second drop in the same turn returns here and adds no
    // second notice.
    if (!state.isStreaming())
        return;
    state.setIsStreaming(false);
    const QDateTime now = _now();
    // Empty answers are finished too, not removed: the loop walks the model's own list, and
    // removing a row would invalidate its iterators.
    for (const ChatMessagePtr& m : state.messages()->list()) {
        if (m->streaming)
            m->finish(now);
    }
    state.messages()->notifyChanged();
    state.messages()->append(makeChatMessage(_newId(), MessageRole::system,
        { .text = textsOf(_l10n).chatSystemConnectionLostMessage() }));
}
