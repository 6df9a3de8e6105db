/*
 * Fetches transcript pages, maps them to messages and merges them into a SessionState. olderCursor
 * leads backwards through loadOlderInto, and lastUuid leads forwards through applyTenantDelta;
 * loadLatestInto sets the starting point for both. Exceptions from the fetch, the mapping and the
 * last-seen store are logged and end here. lastUuid is also written to LastSeenStore, which
 * supplies it again when nothing newer is known.
 */
#include "chat/application/transcript_loader.h"

#include "core/logging/debug_print.h"

#include <exception>

namespace {

void report(const char* what, const std::exception& e)
{
    debugPrint(QStringLiteral("[transcript] ") + QLatin1String(what) + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
}

// Compares role and text because a row created live has an id made by the client, not the
// transcript's uuid. With 20 messages and a window of 12 it checks rows 8 to 19; with 5 it checks
// all, and the size test keeps the unsigned subtraction from wrapping.
bool recentlyAdded(const ChatMessageList& messages, const ChatMessage& candidate, int window)
{
    const size_t n = messages.size();
    const size_t from = n > size_t(window) ? n - size_t(window) : 0;
    for (size_t i = from; i < n; ++i) {
        if (messages[i]->role == candidate.role && messages[i]->text == candidate.text)
            return true;
    }
    return false;
}

int indexOfId(const MessageListModel& messages, const QString& id)
{
    for (int i = messages.count() - 1; i >= 0; --i) {
        if (messages.at(i)->id == id)
            return i;
    }
    return -1;
}

} // namespace

TranscriptLoader::TranscriptLoader(TranscriptApi& api, LastSeenStore& lastSeen, TranscriptMapper mapper)
    : _api(api)
    , _lastSeen(lastSeen)
    , _mapper(std::move(mapper))
{
}

std::optional<QString> TranscriptLoader::_readLastSeen(const QString& sessionId)
{
    try {
        return _lastSeen.read(sessionId);
    } catch (const std::exception& e) {
        report("reading last-seen", e);
        return std::nullopt;
    }
}

void TranscriptLoader::_advance(SessionState& state, const QString& sessionId, const QString& uuid)
{
    // Memory moves first, so a failed write still lets this session continue from the new entry.
    state.lastUuid = uuid;
    try {
        _lastSeen.write(sessionId, uuid);
    } catch (const std::exception& e) {
        report("storing last-seen", e);
    }
}

// The coroutine keeps its own copy of sessionId but only a reference to state, which must live
// until the task ends.
QCoro::Task<void> TranscriptLoader::loadLatestInto(SessionState& state, QString sessionId)
{
    const std::optional<QString> stored = _readLastSeen(sessionId);
    TranscriptPage page;
    ChatMessageList mapped;
    try {
        page = co_await _api.page(sessionId, std::nullopt, QLatin1String(TranscriptApi::kBefore));
        mapped = _mapper.toMessages(page.entries);
    } catch (const std::exception& e) {
        report("loading the newest page", e);
        // Gives a later delta a place to start, without overwriting a position already reached.
        if (!state.lastUuid)
            state.lastUuid = stored;
        co_return;
    }

    MessageListModel& messages = *state.messages();
    // More rows on screen than on the page: older pages the user loaded, or rows that
    // only ever lived here (an answer cut off by a lost connection, the notice about
    // it), which the kernel will never send. A page that holds the whole conversation
    // replaces everything below; one that starts at a row on screen replaces the rows
    // from there on and leaves the older ones; any other page leaves the screen alone.
    if (!messages.isEmpty() && size_t(messages.count()) > mapped.size() && page.nextCursor) {
        const int from = mapped.empty() ? -1 : indexOfId(messages, mapped.front()->id);
        if (from < 0) {
            state.olderCursor = page.nextCursor;
            // Tests entries, not mapped: the mapper skips some entries, so mapped can be empty
            // while the page is not.
            if (!page.entries.empty())
                _advance(state, sessionId, page.entries.back().uuid);
            co_return;
        }
        // With 80 rows on screen and a page of 50 that starts at row 30, rows 30 to 79 are
        // replaced and 0 to 29 stay. olderCursor is left alone because it still belongs to the
        // oldest row kept.
        messages.removeFrom(from);
        messages.appendAll(std::move(mapped));
        _advance(state, sessionId, page.entries.back().uuid);
        co_return;
    }

    state.toolRuns()->clear();
    state.todos()->clear();
    state.setActivePermissionRequest(std::nullopt);
    state.setActiveQuestionRequest(std::nullopt);
    state.olderCursor = page.nextCursor;
    // Taken before mapped is moved from on the next line.
    const bool any = !mapped.empty();
    messages.assign(std::move(mapped));
    if (any)
        _advance(state, sessionId, page.entries.back().uuid);
    else
        state.lastUuid = stored;
}

QCoro::Task<void> TranscriptLoader::loadOlderInto(SessionState& state, QString sessionId)
{
    if (!state.olderCursor || state.isLoadingOlder())
        co_return;
    // Set before the first suspension, so a second call made during the fetch returns at once. A
    // failed request leaves olderCursor as it was, and the flag is cleared either way.
    state.setIsLoadingOlder(true);
    try {
        const TranscriptPage page = co_await _api.page(sessionId, state.olderCursor, QLatin1String(TranscriptApi::kBefore));
        state.olderCursor = page.nextCursor;
        state.messages()->prepend(_mapper.toMessages(page.entries));
    } catch (const std::exception& e) {
        report("loading an older page", e);
    }
    state.setIsLoadingOlder(false);
}

QCoro::Task<bool> TranscriptLoader::applyTenantDelta(SessionState& state, QString sessionId)
{
    TranscriptPage page;
    ChatMessageList mapped;
    try {
        page = co_await _api.page(sessionId, state.lastUuid, QLatin1String(TranscriptApi::kAfter));
        mapped = _mapper.toMessages(page.entries);
    } catch (const std::exception& e) {
        report("loading new entries", e);
        co_return false;
    }
    if (mapped.empty())
        co_return false;

    // Taken after the fetch, so rows that arrived meanwhile are compared too. New entries gather
    // in fresh first, so two equal entries within one delta do not cancel each other.
    const ChatMessageList& current = state.messages()->list();
    ChatMessageList fresh;
    for (ChatMessagePtr& m : mapped) {
        if (!recentlyAdded(current, *m, kRecentWindow))
            fresh.push_back(std::move(m));
    }
    state.messages()->appendAll(std::move(fresh));
    // Moves on even when every entry was already shown; otherwise the next delta would fetch them
    // again.
    _advance(state, sessionId, page.entries.back().uuid);
    co_return true;
}
