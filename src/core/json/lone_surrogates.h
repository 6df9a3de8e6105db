#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// JSON text may escape one half of a UTF-16 surrogate pair on its own ("\ud83c"
// with no "\udf89" after it): the grammar allows it, and a server that slices its
// strings by UTF-16 code units writes one whenever a cut falls inside a character.
// The JSON reader refuses such text, so outside input is read through here.
namespace json {

// Parses JSON text as Json::parse does, except that lone surrogate escapes are
// accepted. Each becomes U+FFFD, except in the string value of the top-level
// member named `keepHalvesIn`: there a lone half is kept, in the three-byte form
// that textKeepingHalves() reads, so that a text cut inside a character can be
// joined again by whoever appends the pieces. Text that is not JSON throws
// Json::parse_error, or yields a discarded value when allowExceptions is false.
Json parseAllowingLoneSurrogates(std::string_view text, bool allowExceptions = true, std::string_view keepHalvesIn = {});

// The text with every lone surrogate escape inside its strings rewritten to
// "\ufffd" (same length, same place); nothing when it holds none.
std::optional<std::string> replaceLoneSurrogateEscapes(std::string_view text);

// UTF-8 to UTF-16 where the three-byte form of a surrogate (ED A0..BF 80..BF)
// becomes that lone half; everything else decodes as QString::fromUtf8 does.
QString textKeepingHalves(std::string_view utf8);

} // namespace json
