#pragma once

#include "core/json/json.h"

#include <string>
#include <string_view>

// JSON from outside (frames, bodies, tokens) is read through here. Writing and
// copying a JSON value recurse once per level of nesting, so a value nested a
// hundred thousand levels deep would overflow the stack wherever it is later
// dumped or copied: such text is refused before it becomes a value.
namespace json {

// Deeper than anything the kernel sends, shallow enough for any recursion.
inline constexpr int kMaxOutsideDepth = 256;

// Whether arrays and objects in the text nest deeper than `limit`. One pass, no
// recursion; brackets inside strings do not count. Exact for valid JSON; for other
// text the answer does not matter, the parser refuses it anyway.
bool nestsDeeperThan(std::string_view text, int limit = kMaxOutsideDepth);

struct ParsedJson {
    Json value; // discarded when reading failed
    std::string error; // empty when reading succeeded
    bool tooDeep = false; // refused for its nesting alone

    bool ok() const { return error.empty(); }
};

// Parses outside JSON text (UTF-8) without throwing: the value, or why it was
// refused (the parser's message, or the nesting limit).
ParsedJson parseOutside(std::string_view utf8, int depthLimit = kMaxOutsideDepth);

} // namespace json
