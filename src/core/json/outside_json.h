#pragma once

#include "core/json/json_depth_limit.h"

#include <string>
#include <string_view>

// The one way JSON from outside (frames, bodies, tokens) becomes a value: nesting
// is bounded first, and lone surrogate escapes, which the grammar allows, are read
// instead of failing the whole text.
namespace json {

struct ParsedJson {
    Json value; // discarded when reading failed
    std::string error; // empty when reading succeeded
    bool tooDeep = false; // refused for its nesting alone

    bool ok() const { return error.empty(); }
};

// Parses outside JSON text (UTF-8) without throwing: the value, or why it was
// refused (the parser's message, or the nesting limit). Lone surrogate halves in
// the string of the top-level member `keepHalvesIn` are kept for joining (see
// parseAllowingLoneSurrogates); everywhere else they become U+FFFD.
ParsedJson parseOutside(std::string_view utf8, std::string_view keepHalvesIn = {}, int depthLimit = kMaxOutsideDepth);

} // namespace json
