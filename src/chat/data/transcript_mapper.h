#pragma once

#include "chat/domain/chat_message.h"
#include "chat/domain/transcript_entry.h"

#include <vector>

// Stored transcript entries to conversation messages, in entry order.
class TranscriptMapper {
public:
    static constexpr const char* kToolResultFallback = "Tool result";

    // Skips entries without a message, of unknown types, and text entries whose
    // text is empty. Throws ContractException when a tool entry's message is not
    // an object.
    ChatMessageList toMessages(const std::vector<TranscriptEntry>& entries) const;

    // The text of a non-tool entry's message: the string itself, or its content
    // string, or its text blocks joined by line feeds; "" otherwise.
    static QString textOf(const Json& message);
};
