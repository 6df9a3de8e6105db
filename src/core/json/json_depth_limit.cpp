/*
 * Checks the nesting of JSON text with a flat scan and parses it only if it passes. Failures come
 * back in the result, not as exceptions.
 */
#include "core/json/json_depth_limit.h"

namespace json {

bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // With a limit of 1, [[1]] is refused at its second bracket and [1] passes.
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            // Stopping at zero keeps stray closing brackets from hiding later opening ones.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

ParsedJson parseOutside(std::string_view utf8, int depthLimit)
{
    ParsedJson result { Json(Json::value_t::discarded), {} };
    if (nestsDeeperThan(utf8, depthLimit)) {
        result.tooDeep = true;
        result.error = "nested deeper than " + std::to_string(depthLimit) + " levels";
        return result;
    }
    try {
        result.value = Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::exception& e) {
        // Discarded marks the value as unusable; the reason is in the error text.
        result.value = Json(Json::value_t::discarded);
        result.error = e.what();
    }
    return result;
}

} // namespace json
