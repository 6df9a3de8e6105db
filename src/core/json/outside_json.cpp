/*
 * Puts the nesting check in front of the parser and turns a parser exception into an error string
 * beside a discarded value.
 */
#include "core/json/outside_json.h"

#include "core/json/lone_surrogates.h"

namespace json {

ParsedJson parseOutside(std::string_view utf8, std::string_view keepHalvesIn, int depthLimit)
{
    ParsedJson result { Json(Json::value_t::discarded), {} };
    if (nestsDeeperThan(utf8, depthLimit)) {
        // The value stays discarded here, because the parser has not seen the text.
        result.tooDeep = true;
        result.error = "nested deeper than " + std::to_string(depthLimit) + " levels";
        return result;
    }
    try {
        result.value = parseAllowingLoneSurrogates(utf8, /*allowExceptions=*/true, keepHalvesIn);
    } catch (const Json::exception& e) {
        result.value = Json(Json::value_t::discarded);
        result.error = e.what();
    }
    return result;
}

} // namespace json
