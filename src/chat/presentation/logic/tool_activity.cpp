/*
 * Condenses lists of chat messages into chips, group states and fold titles. groupSameTool merges
 * neighbouring calls, and workingFoldEntries cuts a mixed list into runs of tool chips and applies
 * that merge to each run. Both title functions mark failed calls, but toolGroupTitle waits until
 * no call is running, while workingFoldTitle does so at once.
 */
#include "chat/presentation/logic/tool_activity.h"

namespace {

// Two messages without a tool name count as the same tool.
bool sameToolName(const ChatMessage& a, const ChatMessage& b) { return a.toolName == b.toolName; }

// Tool calls drawn as chips, each call counted (merged runs count every call).
int countChips(const ChatMessageList& messages)
{
    int chips = 0;
    for (const ChatMessagePtr& m : messages)
        chips += isToolChip(*m) ? 1 : 0;
    return chips;
}

} // namespace

std::vector<ToolChip> groupSameTool(const ChatMessageList& messages)
{
    std::vector<ToolChip> chips;
    for (const ChatMessagePtr& m : messages) {
        // Only the latest chip is compared, so equal calls further apart stay separate: tools A,
        // A, B, A give A with count 2, B with 1 and A with 1. The chip moves on to the newest
        // message of its run.
        if (!chips.empty() && sameToolName(*chips.back().message, *m)) {
            chips.back().message = m;
            ++chips.back().count;
        } else {
            chips.push_back({ m, 1 });
        }
    }
    return chips;
}

ToolGroupStatus toolGroupStatus(const ChatMessageList& messages)
{
    ToolGroupStatus status;
    for (const ChatMessagePtr& m : messages) {
        // A call runs until it has completed or failed, so a failed call does not keep the group
        // running even if it was never marked completed.
        status.running = status.running || (!m->toolCompleted && !m->toolErrored);
        status.failed = status.failed || m->toolErrored;
    }
    return status;
}

QString toolGroupTitle(const ChatMessageList& messages, const FoldWords& words)
{
    const qsizetype n = qsizetype(messages.size());
    // False for an empty list, which keeps messages.front() below from being read; the title then
    // ends in the count 0.
    bool oneTool = n > 0;
    for (const ChatMessagePtr& m : messages)
        oneTool = oneTool && sameToolName(*m, *messages.front());
    QString title = oneTool
        ? words.tool + QStringLiteral(": ") + messages.front()->toolName.value_or(QString()) + QStringLiteral(" ×")
            + QString::number(n)
        : words.tool + QStringLiteral(" · ") + QString::number(n);
    const ToolGroupStatus status = toolGroupStatus(messages);
    // While another call is still running the failure is held back from the title.
    if (status.failed && !status.running)
        title += QStringLiteral(" · ") + words.tried;
    return title;
}

QString workingFoldTitle(const ChatMessageList& messages, const FoldWords& words)
{
    bool thinking = false;
    bool verify = false;
    bool failed = false;
    for (const ChatMessagePtr& m : messages) {
        thinking = thinking || m->role == MessageRole::thinking;
        verify = verify || m->role == MessageRole::verify;
        failed = failed || m->toolErrored;
    }
    const QString sep = QStringLiteral("  ·  ");
    QStringList parts;
    if (thinking)
        parts << words.reasoning;
    if (const int chips = countChips(messages); chips > 0)
        parts << words.tool + QStringLiteral(" ×") + QString::number(chips);
    if (verify)
        parts << words.verified;
    QString title = parts.join(sep);
    if (failed)
        title += sep + words.tried;
    return title;
}

std::vector<FoldEntry> workingFoldEntries(const ChatMessageList& messages)
{
    std::vector<FoldEntry> out;
    size_t i = 0;
    while (i < messages.size()) {
        if (!isToolChip(*messages[i])) {
            out.push_back({ messages[i], 1, true });
            ++i;
            continue;
        }
        // messages[i] is a tool chip here, so end moves at least one past i and the outer loop
        // makes progress.
        size_t end = i;
        while (end < messages.size() && isToolChip(*messages[end]))
            ++end;
        // The run holds tool chips only, so merging cannot reach across another message: a call, a
        // thinking message and a call of the same tool stay three entries.
        const ChatMessageList run(messages.begin() + qsizetype(i), messages.begin() + qsizetype(end));
        for (const ToolChip& chip : groupSameTool(run))
            out.push_back({ chip.message, chip.count, false });
        i = end;
    }
    return out;
}
