#include "fuzz_input.h"
#include "core/json/lone_surrogates.h"

// The reading of outside JSON that accepts lone surrogate escapes. It must never
// crash; where the JSON library accepts the text it must read the same value; and
// keeping the halves of one member must change nothing but that member's halves.
namespace {

// The kept halves (three-byte surrogate forms) back to U+FFFD, in place.
void replaceHalves(std::string& s)
{
    for (size_t at = 0; at + 3 <= s.size(); ++at) {
        if (static_cast<unsigned char>(s[at]) == 0xED && (static_cast<unsigned char>(s[at + 1]) & 0xE0) == 0xA0) {
            s.replace(at, 3, "\xEF\xBF\xBD");
            at += 2;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzzBytes(data, size);
    const Json plain = json::parseAllowingLoneSurrogates(bytes, /*allowExceptions=*/false);
    const Json strict = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!strict.is_discarded() && plain != strict)
        __builtin_trap();
    if (!plain.is_discarded())
        (void)plain.dump(); // every string is valid UTF-8

    Json kept = json::parseAllowingLoneSurrogates(bytes, /*allowExceptions=*/false, "delta");
    if (kept.is_discarded() != plain.is_discarded())
        __builtin_trap();
    if (kept.is_object()) {
        if (const auto it = kept.find("delta"); it != kept.end() && it->is_string()) {
            (void)json::textKeepingHalves(it->get_ref<const std::string&>());
            replaceHalves(it->get_ref<std::string&>());
        }
        if (kept != plain)
            __builtin_trap();
    }
    return 0;
}
