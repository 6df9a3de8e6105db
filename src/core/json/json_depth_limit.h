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

} // namespace json
