#pragma once

#include "core/json/json.h"

#include <QString>

// One stored entry of a conversation as the kernel keeps it.
struct TranscriptEntry {
    QString uuid;
    QString type; // "user", "assistant", "thinking", "system" and "tool" are shown
    qint64 timestamp = 0; // ms since the epoch; 0 when absent or unreadable
    Json message; // interpreted by the mapper; null when absent

    // Throws ContractException when uuid or type is missing, or parentUuid or cwd
    // is of the wrong type.
    static TranscriptEntry fromJson(const Json& json);
};
