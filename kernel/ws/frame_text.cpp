/*
 * Carries lone surrogate halves from UTF-16 text to the wire in two steps: utf8KeepingHalves
 * encodes a half as three bytes, and frameText finds those bytes in top-level strings and writes
 * them as escapes. Both steps depend on the same byte pattern. An event without halves goes
 * through the ordinary writer whole.
 */
#include "ws/frame_text.h"

#include <cstdio>

namespace {

// The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
constexpr auto kDump = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };

bool isHalfAt(const std::string& s, size_t at)
{
    // Halves encode as ED, A0 to BF, 80 to BF. Ordinary characters U+D000 to U+D7FF also start
    // with ED, but their second byte is 80 to 9F, which the 0xE0 mask rules out.
    return at + 3 <= s.size() && static_cast<unsigned char>(s[at]) == 0xED
        && (static_cast<unsigned char>(s[at + 1]) & 0xE0) == 0xA0 && (static_cast<unsigned char>(s[at + 2]) & 0xC0) == 0x80;
}

bool holdsHalf(const Json& value)
{
    if (!value.is_string())
        return false;
    const std::string& s = value.get_ref<const std::string&>();
    for (size_t at = s.find('\xED'); at != std::string::npos; at = s.find('\xED', at + 1)) {
        if (isHalfAt(s, at))
            return true;
    }
    return false;
}

// The string's JSON literal, each half as an escape and the rest as the writer makes it.
std::string quoted(const std::string& s)
{
    std::string out = "\"";
    size_t from = 0;
    auto flush = [&](size_t to) {
        if (to > from) {
            const std::string part = kDump(Json(s.substr(from, to - from)));
            // Cuts off the writer's own quotes, since the pieces join into one literal.
            out.append(part, 1, part.size() - 2);
        }
    };
    for (size_t at = 0; at < s.size(); ++at) {
        if (!isHalfAt(s, at))
            continue;
        flush(at);
        // ED A0 BD gives D000 | (20 << 6) | 3D = D83D.
        const unsigned unit = 0xD000u | ((static_cast<unsigned char>(s[at + 1]) & 0x3Fu) << 6)
            | (static_cast<unsigned char>(s[at + 2]) & 0x3Fu);
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", unit);
        out += escape;
        // These two and the loop's own step pass the three bytes.
        at += 2;
        from = at + 1;
    }
    flush(s.size());
    out += '"';
    return out;
}

} // namespace

std::string utf8KeepingHalves(QStringView text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate())
            continue;
        // A complete pair stays in the run, so toUtf8 gives it the normal four-byte form.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        out += text.sliced(run, i - run).toUtf8().toStdString();
        const char16_t unit = text[i].unicode();
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
        run = i + 1;
    }
    out += text.sliced(run).toUtf8().toStdString();
    return out;
}

QString frameText(const Json& event)
{
    bool halves = false;
    if (event.is_object()) {
        for (const auto& member : event.items())
            halves = halves || holdsHalf(member.value());
    }
    if (!halves)
        return QString::fromStdString(kDump(event));
    std::string out = "{";
    for (const auto& member : event.items()) {
        if (out.size() > 1)
            out += ',';
        out += kDump(Json(member.key()));
        out += ':';
        out += holdsHalf(member.value()) ? quoted(member.value().get_ref<const std::string&>()) : kDump(member.value());
    }
    out += '}';
    return QString::fromStdString(out);
}
