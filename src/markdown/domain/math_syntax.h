#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

namespace markdown {

// The backslash delimiters "\(", "\)", "\[" and "\]" are handed to the Markdown parser
// in a protected form (one private-use character each), since the parser would
// otherwise take the backslash as an escape before any syntax of ours sees it.
namespace protectedForm {
inline constexpr char16_t parenOpen = 0xE000;
inline constexpr char16_t parenClose = 0xE001;
inline constexpr char16_t bracketOpen = 0xE002;
inline constexpr char16_t bracketClose = 0xE003;
// Leads the pair that stands for one of these characters found in the text itself.
inline constexpr char16_t escape = 0xE004;
// Their UTF-8 lead byte, the parser's trigger character.
inline constexpr unsigned char leadByte = 0xEE;
} // namespace protectedForm

// The text with every backslash delimiter in protected form (escaped backslashes
// stay as they are), and our private-use characters already in it as escape pairs.
// Untouched when it holds neither.
QString protectBackslashDelimiters(const QString& text);
// Protected characters back to what was written ("\(") ...
QString restoreLiteral(QString text);
// ... or to what the parser's escape makes of it ("(").
QString restoreEscaped(QString text);

struct MathMatch {
    bool display = false;
    QString tex;
    size_t length = 0; // UTF-8 bytes consumed
};

// Where the next closing delimiter of a kind lies, remembered per inline input so
// that a run of openers without a closer stays linear. The owner calls `startInput`
// whenever another input (another paragraph) is being parsed.
class CloserCache {
public:
    void startInput(const void* key);
    size_t find(std::string_view input, std::string_view closer, size_t from);

private:
    struct Entry {
        std::string_view closer;
        size_t from = 0;
        size_t found = std::string_view::npos;
    };
    const void* _key = nullptr;
    Entry _entries[4];
    int _used = 0;
};

// The four math syntaxes, tried in this order at a position of the inline input
// (UTF-8, backslash delimiters protected). Each matches only at its start character
// and only when its content check passes; a formula ends at its first closing
// delimiter.
struct BlockMathBracketSyntax {
    static std::optional<MathMatch> tryMatch(std::string_view input, size_t at, CloserCache& cache);
};
struct InlineMathParenSyntax {
    static std::optional<MathMatch> tryMatch(std::string_view input, size_t at, CloserCache& cache);
};
struct BlockMathSyntax {
    static std::optional<MathMatch> tryMatch(std::string_view input, size_t at, CloserCache& cache);
};
struct InlineMathSyntax {
    static std::optional<MathMatch> tryMatch(std::string_view input, size_t at);
};

std::optional<MathMatch> matchMathAt(std::string_view input, size_t at, CloserCache& cache);

} // namespace markdown
