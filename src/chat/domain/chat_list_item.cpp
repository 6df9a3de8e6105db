/*
 * Cuts a flat message list into turns and turns each one into display rows. A turn with a message
 * still streaming keeps its messages in order, while a settled turn gathers its reasoning and tool
 * work into one row ahead of the answers. The rows come from the three factories, which also
 * derive the key; kind() and entries() then tell the row types apart by which optional is set.
 * Rows share the message pointers with the list, so a message mutated in place is seen through its
 * row as well.
 */
#include "chat/domain/chat_list_item.h"

namespace {

// The list must not be empty, since front() and back() are read unchecked. Three entries t1, t2,
// t3 with prefix 'r' give "r:t1:t3:3"; the count changes the key when an entry is added between
// the same two ends.
QString groupKey(QChar prefix, const ChatMessageList& entries)
{
    const QString count = QString::number(entries.size());
    const QString& first = entries.front()->id;
    const QString& last = entries.back()->id;
    QString key;
    key.reserve(2 + first.size() + 1 + last.size() + 1 + count.size());
    key += prefix;
    key += QLatin1Char(':');
    key += first;
    key += QLatin1Char(':');
    key += last;
    key += QLatin1Char(':');
    key += count;
    return key;
}

bool isWorkingPart(const ChatMessage& m)
{
    return m.role == MessageRole::thinking || m.role == MessageRole::verify || isToolChip(m);
}

} // namespace

ChatListItem ChatListItem::forMessage(ChatMessagePtr message, bool expandedHint)
{
    ChatListItem item;
    // The key is read first because the move on the next line leaves the parameter null.
    item.key = message->rowKey();
    item.message = std::move(message);
    item.expandedHint = expandedHint;
    return item;
}

ChatListItem ChatListItem::forToolRun(ChatMessageList run)
{
    ChatListItem item;
    item.key = groupKey(QLatin1Char('r'), run);
    item.toolRun = std::move(run);
    item.runInitiallyExpanded = true;
    return item;
}

ChatListItem ChatListItem::forWorking(ChatMessageList working)
{
    ChatListItem item;
    item.key = groupKey(QLatin1Char('w'), working);
    item.working = std::move(working);
    return item;
}

ChatListItem::Kind ChatListItem::kind() const
{
    if (toolRun)
        return Kind::toolRun;
    if (working)
        return Kind::working;
    return Kind::message;
}

ChatMessageList ChatListItem::entries() const
{
    if (toolRun)
        return *toolRun;
    if (working)
        return *working;
    return { message };
}

std::vector<ChatListItem> groupForDisplay(const ChatMessageList& messages)
{
    std::vector<ChatListItem> rows;
    rows.reserve(messages.size());
    const size_t n = messages.size();
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        // Starting at start + 1 keeps an opening user message inside its own turn and moves the
        // outer loop on by at least one message. Messages ahead of the first user message form a
        // turn without one.
        while (end < n && messages[end]->role != MessageRole::user)
            ++end;

        bool live = false;
        for (size_t i = start; i < end && !live; ++i)
            live = messages[i]->streaming;

        size_t i = start;
        if (messages[i]->role == MessageRole::user)
            rows.push_back(ChatListItem::forMessage(messages[i++]));

        if (live) {
            while (i < end) {
                if (!isToolChip(*messages[i])) {
                    const MessageRole role = messages[i]->role;
                    rows.push_back(ChatListItem::forMessage(
                        messages[i], role == MessageRole::thinking || role == MessageRole::verify));
                    ++i;
                    continue;
                }
                ChatMessageList run;
                // The check above has already found a chip at i, so the run holds at least one
                // entry, as groupKey needs. Tool, tool, thinking, tool become a run of two, a
                // thinking row and a run of one.
                while (i < end && isToolChip(*messages[i]))
                    run.push_back(messages[i++]);
                rows.push_back(ChatListItem::forToolRun(std::move(run)));
            }
        } else {
            // Two passes move the work ahead of the answers: user, thinking, answer A, tool,
            // answer B become user, a fold of thinking and tool, A, B.
            ChatMessageList working;
            for (size_t k = i; k < end; ++k) {
                if (isWorkingPart(*messages[k]))
                    working.push_back(messages[k]);
            }
            if (!working.empty())
                rows.push_back(ChatListItem::forWorking(std::move(working)));
            for (size_t k = i; k < end; ++k) {
                if (!isWorkingPart(*messages[k]))
                    rows.push_back(ChatListItem::forMessage(messages[k]));
            }
        }
        start = end;
    }
    return rows;
}
