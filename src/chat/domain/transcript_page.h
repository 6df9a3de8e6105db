#pragma once

#include "chat/domain/transcript_entry.h"

#include <optional>
#include <vector>

// One page of a transcript, in entry order.
struct TranscriptPage {
    std::vector<TranscriptEntry> entries;
    std::optional<QString> nextCursor; // the next page in the requested direction

    // Reads "entries", or "items" when "entries" is absent or null; elements that
    // are not objects are skipped. Throws ContractException when an entry breaks
    // its rules, so the whole page fails.
    static TranscriptPage fromJson(const Json& json);
};
