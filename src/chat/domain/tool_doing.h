#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// What a running tool call is doing, in one line: the kind picks the prefix the
// view puts in front of the text.
enum class ToolDoingKind { search, fetch, read, edit, bash, grep, glob, generic };

struct ToolDoing {
    ToolDoingKind kind = ToolDoingKind::generic;
    QString text;
    bool operator==(const ToolDoing&) const = default;
};

// "search", "fetch", ... as the views name the kinds.
QString toolDoingKindName(ToolDoingKind kind);

// The doing line of a call: the first rule whose name test and input field both
// match, else the first non-empty string of the input (in its own order), else
// nothing. Texts longer than 80 user-perceived characters are clipped with "…".
std::optional<ToolDoing> formatToolDoing(const QString& toolName, const Json& input);

// s itself, or its first `limit` grapheme clusters followed by "…".
QString clipGraphemes(const QString& s, int limit);
