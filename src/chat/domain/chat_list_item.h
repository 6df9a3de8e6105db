#pragma once

#include "chat/domain/chat_message.h"

#include <QString>
#include <optional>
#include <vector>

// One row of the displayed conversation: a single message, a run of tool calls,
// or the folded reasoning and tool work of a finished turn. Exactly one of
// message, toolRun and working is set.
struct ChatListItem {
    enum class Kind { message, toolRun, working };

    ChatMessagePtr message;
    std::optional<ChatMessageList> toolRun;
    std::optional<ChatMessageList> working;
    // "m:<id>" for a message; "r:" or "w:" then first id, ":", last id, ":", count.
    QString key;
    bool expandedHint = false; // a message row's fold starts open
    bool runInitiallyExpanded = false; // true for tool runs

    static ChatListItem forMessage(ChatMessagePtr message, bool expandedHint = false);
    static ChatListItem forToolRun(ChatMessageList run);
    static ChatListItem forWorking(ChatMessageList working);

    Kind kind() const;
    // The entries the row stands for, in order (one for a message row).
    ChatMessageList entries() const;
    int entryCount() const
    {
        return toolRun ? int(toolRun->size()) : working ? int(working->size()) : 1;
    }
    const ChatMessagePtr& entryAt(int i) const
    {
        return toolRun ? (*toolRun)[size_t(i)] : working ? (*working)[size_t(i)] : message;
    }
};

// Key equality that is free when both keys are the same shared string.
inline bool sameRowKey(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Turns the messages into rows: per turn the user's message, then, while the turn
// is live, each message with consecutive tool chips grouped into runs, and once
// it has finished, one working fold (reasoning, verification, tool chips) followed
// by the answers. One pass per turn, linear in the number of messages.
std::vector<ChatListItem> groupForDisplay(const ChatMessageList& messages);
