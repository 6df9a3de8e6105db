#pragma once

#include "chat/domain/chat_message.h"

#include <QString>
#include <vector>

// One entry of a tool list after merging identical consecutive calls: the run's
// last message and how many calls it stands for.
struct ToolChip {
    ChatMessagePtr message;
    int count = 1;
};

// Each maximal run of consecutive calls with equal tool names becomes one chip.
std::vector<ToolChip> groupSameTool(const ChatMessageList& messages);

// Whether a group still has a call running and whether any call failed.
struct ToolGroupStatus {
    bool running = false;
    bool failed = false;
};
ToolGroupStatus toolGroupStatus(const ChatMessageList& messages);

// The localized words the fold titles are made of.
struct FoldWords {
    QString tool; // "Tool"
    QString tried; // "tried"
    QString reasoning; // "Reasoning"
    QString verified; // "Verified"
};

// "Tool: NAME ×n" when every call is of one tool, else "Tool · n"; " · tried"
// once a call failed and none runs any more.
QString toolGroupTitle(const ChatMessageList& messages, const FoldWords& words);

// "Reasoning  ·  Tool ×k  ·  Verified" for what the turn did, with "  ·  tried"
// when a call failed.
QString workingFoldTitle(const ChatMessageList& messages, const FoldWords& words);

// What an opened working fold lists: every message that is not a tool chip on
// its own (folds open), and each run of tool chips merged as by groupSameTool.
struct FoldEntry {
    ChatMessagePtr message;
    int count = 1;
    bool expandedHint = false;
};
std::vector<FoldEntry> workingFoldEntries(const ChatMessageList& messages);
