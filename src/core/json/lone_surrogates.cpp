#include "core/json/lone_surrogates.h"

#include <vector>

namespace {

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of "\uXXXX" starting at `at`, or nothing.
std::optional<char16_t> escapeAt(std::string_view text, size_t at)
{
    // Six characters are needed, so an escape cut off by the end of the text gives nothing.
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    int value = 0;
    for (size_t k = at + 2; k < at + 6; ++k) {
        const int digit = hexValue(text[k]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return char16_t(value);
}

// A lone half that was rewritten to U+FFFD: which string of the text (keys
// included, in order) and which U+FFFD of that string's value it became.
struct LoneHalf {
    size_t stringIndex;
    size_t replacementIndex;
    char16_t unit;
};

struct Rewrite {
    std::string text;
    std::vector<LoneHalf> halves;
};

// EF BF BD is U+FFFD in UTF-8.
bool isReplacementAt(std::string_view s, size_t at)
{
    return at + 3 <= s.size() && static_cast<unsigned char>(s[at]) == 0xEF && static_cast<unsigned char>(s[at + 1]) == 0xBF
        && static_cast<unsigned char>(s[at + 2]) == 0xBD;
}

// One pass over the text. Outside strings nothing is touched; malformed text stays
// as malformed as it was, because only the four hex digits of a well-formed escape
// are ever changed.
std::optional<Rewrite> rewrite(std::string_view text)
{
    // Stays empty until the first lone half, so ordinary text is never copied.
    std::optional<Rewrite> out;
    size_t stringIndex = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        ++i;
        size_t replacements = 0;
        while (i < n && text[i] != '"') {
            // U+FFFD that the sender wrote, raw or escaped, must be counted too: after parsing it
            // looks the same as one put in here.
            if (isReplacementAt(text, i)) {
                ++replacements;
                i += 3;
                continue;
            }
            if (text[i] != '\\') {
                ++i;
                continue;
            }
            const std::optional<char16_t> unit = escapeAt(text, i);
            if (!unit) {
                // Skipping both characters keeps an escaped quote from ending the string early.
                i += 2; // a short escape (or a broken one the reader refuses)
                continue;
            }
            if (*unit == 0xFFFD)
                ++replacements;
            if (isHigh(*unit)) {
                const std::optional<char16_t> next = escapeAt(text, i + 6);
                // A high half followed at once by a low one is a proper pair and stays. After a
                // high half followed by another high one, only the first is settled here and the
                // second is examined on its own.
                if (next && isLow(*next)) {
                    i += 12;
                    continue;
                }
            }
            if (isHigh(*unit) || isLow(*unit)) {
                if (!out)
                    out = Rewrite { std::string(text), {} };
                // Four digits replace four, so positions in the input and in the copy stay the
                // same.
                out->text.replace(i + 2, 4, "fffd");
                // Recorded before the count goes up, which makes the index zero-based.
                out->halves.push_back({ stringIndex, replacements, *unit });
                ++replacements;
            }
            i += 6;
        }
        ++i; // the closing quote
        ++stringIndex;
    }
    return out;
}

// Builds the value like the reader's own DOM builder and puts the recorded halves
// back into the string value of one top-level member, in place of their U+FFFD.
class KeepHalvesSax {
public:
    // The halves are kept by reference and the member name as a view, so both must outlive the
    // parse.
    KeepHalvesSax(Json& root, bool allowExceptions, const std::vector<LoneHalf>& halves, std::string_view member)
        : _dom(root, allowExceptions)
        , _halves(halves)
        , _member(member)
    {
    }

    bool null() { return _dom.null(); }
    bool boolean(bool v) { return _dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return _dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return _dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return _dom.number_float(v, s); }
    bool binary(Json::binary_t& v) { return _dom.binary(v); }
    bool start_object(std::size_t n)
    {
        ++_depth;
        return _dom.start_object(n);
    }
    bool end_object()
    {
        --_depth;
        return _dom.end_object();
    }
    bool start_array(std::size_t n)
    {
        ++_depth;
        return _dom.start_array(n);
    }
    bool end_array()
    {
        --_depth;
        return _dom.end_array();
    }
    bool key(std::string& k)
    {
        // Keys count as strings because the first pass counts every quoted string.
        ++_stringIndex;
        // Only keys of the outermost object are compared. Deeper keys leave the flag alone, and
        // the depth test in string() keeps nested values out.
        if (_depth == 1)
            _atMember = k == _member;
        return _dom.key(k);
    }
    bool string(std::string& s)
    {
        const size_t index = _stringIndex++;
        // Must happen before the builder takes the string over.
        if (_depth == 1 && _atMember)
            _restore(s, index);
        return _dom.string(s);
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e)
    {
        return _dom.parse_error(at, token, e);
    }
    bool errored() const { return _dom.is_errored(); }

private:
    // Walks the string's U+FFFD characters in step with its recorded halves, both in text order,
    // and overwrites only those that stand for a half.
    void _restore(std::string& s, size_t index) const
    {
        size_t seen = 0;
        auto half = _halves.begin();
        while (half != _halves.end() && half->stringIndex != index)
            ++half;
        for (size_t at = 0; half != _halves.end() && half->stringIndex == index && at < s.size();) {
            if (!isReplacementAt(s, at)) {
                ++at;
                continue;
            }
            if (seen++ == half->replacementIndex) {
                // The surrogate's three-byte form takes exactly the place of U+FFFD.
                s[at] = char(0xE0 | (half->unit >> 12));
                // D83D becomes the bytes ED A0 BD. That is not valid UTF-8, so dumping such a
                // value with the library's default settings throws.
                s[at + 1] = char(0x80 | ((half->unit >> 6) & 0x3F));
                s[at + 2] = char(0x80 | (half->unit & 0x3F));
                ++half;
            }
            at += 3;
        }
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    const std::vector<LoneHalf>& _halves;
    std::string_view _member;
    int _depth = 0;
    // Runs in step with stringIndex in the first pass.
    size_t _stringIndex = 0;
    bool _atMember = false;
};

} // namespace

namespace json {

// Nothing is returned when there was no lone half, so the caller can go on with its own text.
std::optional<std::string> replaceLoneSurrogateEscapes(std::string_view text)
{
    std::optional<Rewrite> done = rewrite(text);
    if (!done)
        return std::nullopt;
    return std::move(done->text);
}

Json parseAllowingLoneSurrogates(std::string_view text, bool allowExceptions, std::string_view keepHalvesIn)
{
    const std::optional<Rewrite> done = rewrite(text);
    if (!done)
        return Json::parse(text.begin(), text.end(), nullptr, allowExceptions);
    if (keepHalvesIn.empty())
        return Json::parse(done->text.begin(), done->text.end(), nullptr, allowExceptions);

    Json result;
    KeepHalvesSax sax(result, allowExceptions, done->halves, keepHalvesIn);
    const bool ok = Json::sax_parse(done->text.begin(), done->text.end(), &sax);
    // With exceptions off, a failed parse gives a discarded value, as Json::parse does; with them
    // on, the builder throws.
    if (!ok || sax.errored())
        return Json(Json::value_t::discarded);
    return result;
}

// Decodes UTF-8 but keeps surrogate halves in three-byte form as single UTF-16 units, which
// fromUtf8 alone would not preserve.
QString textKeepingHalves(std::string_view utf8)
{
    // A half is ED, then a byte from A0 to BF, then a continuation byte.
    auto isHalfAt = [&](size_t at) {
        return at + 3 <= utf8.size() && static_cast<unsigned char>(utf8[at]) == 0xED
            && (static_cast<unsigned char>(utf8[at + 1]) & 0xE0) == 0xA0
            && (static_cast<unsigned char>(utf8[at + 2]) & 0xC0) == 0x80;
    };
    QString out;
    size_t from = 0;
    for (size_t at = 0; at < utf8.size(); ++at) {
        if (!isHalfAt(at))
            continue;
        out += QString::fromUtf8(utf8.data() + from, qsizetype(at - from));
        // Undoes the packing: ED A0 BD gives D000 | 0800 | 003D, which is D83D.
        const char16_t unit = char16_t(0xD000 | ((static_cast<unsigned char>(utf8[at + 1]) & 0x3F) << 6)
            | (static_cast<unsigned char>(utf8[at + 2]) & 0x3F));
        out += QChar(unit);
        // With the loop's own step this passes all three bytes.
        at += 2;
        from = at + 1;
    }
    // Any half found moves this to 3 or more, so zero means there was none.
    if (from == 0)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    out += QString::fromUtf8(utf8.data() + from, qsizetype(utf8.size() - from));
    return out;
}

} // namespace json
