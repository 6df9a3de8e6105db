/*
 * Finds formulas in Markdown text and carries the backslash delimiters past the parser's escape
 * handling. protectBackslashDelimiters runs before the parse and swaps each delimiter for one
 * private-use character; matchMathAt then looks for a formula at a position of the UTF-8 input;
 * the restore functions turn the characters back in whatever text comes out. CloserCache is shared
 * by the matchers that search for a closing delimiter, and it must be told when the input changes,
 * since it remembers offsets.
 */
#include "markdown/domain/math_syntax.h"

#include <QRegularExpression>
#include <cstring>

namespace markdown {

namespace {

// These are the UTF-8 forms of the protectedForm characters U+E000 to U+E003 and have to change
// together with them.
constexpr std::string_view kParenOpen = "\xEE\x80\x80";
constexpr std::string_view kParenClose = "\xEE\x80\x81";
constexpr std::string_view kBracketOpen = "\xEE\x80\x82";
constexpr std::string_view kBracketClose = "\xEE\x80\x83";

// Covers the four delimiters but not protectedForm::escape, which is no delimiter.
bool isProtected(QChar c)
{
    return c.unicode() >= protectedForm::parenOpen && c.unicode() <= protectedForm::bracketClose;
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Tells a formula from plain words in parentheses: "\(x_1\)" passes because of the underscore,
// "\(x\)" does not.
bool hasStructure(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '_' || u == '{' || u == '}' || u == '^' || isProtected(c))
            return true;
    }
    return false;
}

// A delimited formula that ends at its first closer: nothing if there is no closer,
// or only whitespace inside.
std::optional<MathMatch> delimited(std::string_view input, size_t at, std::string_view open, std::string_view close,
    bool display, bool needsStructure, CloserCache& cache)
{
    if (input.substr(at, open.size()) != open)
        return std::nullopt;
    const size_t start = at + open.size();
    const size_t closer = cache.find(input, close, start);
    if (closer == std::string_view::npos)
        return std::nullopt;
    const QString inner = fromUtf8(input.substr(start, closer - start)).trimmed();
    if (inner.isEmpty() || (needsStructure && !hasStructure(inner)))
        return std::nullopt;
    // The length counts both delimiters in bytes from the opener: for "$$x$$" at 0 the closer is
    // at 3, so it is 3 + 2 - 0 = 5.
    return MathMatch { display, restoreLiteral(inner), closer + close.size() - at };
}

} // namespace

QString protectBackslashDelimiters(const QString& text)
{
    // Decided by each character and its neighbour alone, so that any part of a text
    // is protected the same way as the whole.
    bool needed = false;
    // A first scan without copying. It may say yes for text that ends up unchanged, such as an
    // escaped backslash before "("; the second loop then just copies it.
    for (qsizetype i = 0; i < text.size() && !needed; ++i) {
        const char16_t u = text.at(i).unicode();
        needed = (u >= protectedForm::parenOpen && u <= protectedForm::escape)
            || (u == '\\' && i + 1 < text.size() && QStringView(u"()[]").contains(text.at(i + 1)));
    }
    if (!needed)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u >= protectedForm::parenOpen && u <= protectedForm::escape) {
            // Our own characters already in the text travel as a pair that no syntax reads.
            out += QChar(protectedForm::escape);
            // The letter is the offset from U+E000, so U+E002 in the text becomes U+E004 followed
            // by "c". restore relies on the same mapping.
            out += QChar(char16_t('a' + (u - protectedForm::parenOpen)));
            continue;
        }
        // A backslash at the very end has no neighbour to pair with and is copied as it is.
        if (u != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        char16_t marker = 0;
        switch (next.unicode()) {
        case '(': marker = protectedForm::parenOpen; break;
        case ')': marker = protectedForm::parenClose; break;
        case '[': marker = protectedForm::bracketOpen; break;
        case ']': marker = protectedForm::bracketClose; break;
        default: break;
        }
        if (marker) {
            out += QChar(marker);
        } else {
            // An escaped backslash is one unit: "\\(" is a backslash and a parenthesis.
            out += c;
            out += next;
        }
        // Both branches have used up the neighbour too, so it must not be looked at again as the
        // start of a pair.
        ++i;
    }
    return out;
}

namespace {

// Undoes protectBackslashDelimiters. The two arrays are indexed by the offset from U+E000, so
// their order must follow protectedForm.
QString restore(const QString& text, bool literal)
{
    static const char* const forms[] = { "\\(", "\\)", "\\[", "\\]" };
    static const char16_t chars[] = { '(', ')', '[', ']' };
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // The pair is checked first and its letter consumed with it: U+E004 and "c" give back
        // U+E002 as a plain character, which is then not read as a delimiter. An escape character
        // without a letter from "a" to "e" falls through and is copied.
        if (u == protectedForm::escape && i + 1 < text.size() && text.at(i + 1).unicode() >= 'a'
            && text.at(i + 1).unicode() <= 'e') {
            out += QChar(char16_t(protectedForm::parenOpen + (text.at(++i).unicode() - 'a')));
        } else if (u >= protectedForm::parenOpen && u <= protectedForm::bracketClose) {
            if (literal)
                out += QLatin1String(forms[u - protectedForm::parenOpen]);
            else
                out += QChar(chars[u - protectedForm::parenOpen]);
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// Lets the restore functions return text without such characters as it is, with no new string
// built.
bool holdsProtected(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= protectedForm::parenOpen && c.unicode() <= protectedForm::escape)
            return true;
    }
    return false;
}

} // namespace

QString restoreLiteral(QString text)
{
    return holdsProtected(text) ? restore(text, true) : text;
}

QString restoreEscaped(QString text)
{
    return holdsProtected(text) ? restore(text, false) : text;
}

void CloserCache::startInput(const void* key)
{
    // Offsets from one input mean nothing in another, so a new key drops the entries; the same key
    // keeps them.
    if (key != _key) {
        _key = key;
        _used = 0;
    }
}

size_t CloserCache::find(std::string_view input, std::string_view closer, size_t from)
{
    Entry* entry = nullptr;
    for (int i = 0; i < _used; ++i) {
        if (_entries[i].closer == closer)
            entry = &_entries[i];
    }
    // A stored answer holds for each start between the place searched from and the closer found,
    // as no closer lies in between; "not found" holds for each later start. In "$$a$$b$$" a search
    // from 2 finds 3, a search from 3 reuses that, and one from 5 searches again and finds 6.
    if (entry && from >= entry->from && (entry->found == std::string_view::npos || from <= entry->found))
        return entry->found;
    if (!entry) {
        // When the table is full it starts over. A forgotten entry costs another search but does
        // not change a result.
        if (_used == 4)
            _used = 0;
        entry = &_entries[_used++];
        // Kept as a view, so a closer must outlive the cache; the callers here pass constants and
        // literals.
        entry->closer = closer;
    }
    entry->from = from;
    entry->found = input.find(closer, from);
    return entry->found;
}

std::optional<MathMatch> BlockMathBracketSyntax::tryMatch(std::string_view input, size_t at, CloserCache& cache)
{
    // Brackets state the intent clearly enough that no structure is asked for: "\[x\]" is a
    // formula, while "\(x\)" is not.
    return delimited(input, at, kBracketOpen, kBracketClose, true, false, cache);
}

std::optional<MathMatch> InlineMathParenSyntax::tryMatch(std::string_view input, size_t at, CloserCache& cache)
{
    // Ends at the first closer (several formulas in one line stay apart), and the
    // closer's own backslash does not make the content maths.
    return delimited(input, at, kParenOpen, kParenClose, false, true, cache);
}

std::optional<MathMatch> BlockMathSyntax::tryMatch(std::string_view input, size_t at, CloserCache& cache)
{
    return delimited(input, at, "$$", "$$", true, false, cache);
}

std::optional<MathMatch> InlineMathSyntax::tryMatch(std::string_view input, size_t at)
{
    if (at >= input.size() || input[at] != '$')
        return std::nullopt;
    // The formula cannot run past the next dollar, so only that much is looked at.
    const size_t next = input.find('$', at + 1);
    // With a single dollar left there is no formula. Otherwise the pattern has to find one of the
    // structure characters before the next dollar, so "$5 and $6" stays prose.
    if (next == std::string_view::npos)
        return std::nullopt;
    // The spaces around the formula stay on its line too: "$\nx_1$" is no formula.
    static const QRegularExpression re(QStringLiteral(
        "\\$[^\\S\\n]*([^\\$\\n]*[\\\\_{}^\\x{E000}-\\x{E003}][^\\$\\n]*?)[^\\S\\n]*\\$"));
    const QString window = fromUtf8(input.substr(at, next + 1 - at));
    const QRegularExpressionMatch m = re.match(window, 0, QRegularExpression::NormalMatch,
        QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return std::nullopt;
    // The match ends at a UTF-16 position, while callers count UTF-8 bytes, so the matched part is
    // encoded again: "$é_1$" is 5 units long but 6 bytes.
    const size_t length = size_t(window.left(m.capturedEnd(0)).toUtf8().size());
    return MathMatch { false, restoreLiteral(m.captured(1)), length };
}

std::optional<MathMatch> matchMathAt(std::string_view input, size_t at, CloserCache& cache)
{
    if (auto m = BlockMathBracketSyntax::tryMatch(input, at, cache))
        return m;
    if (auto m = InlineMathParenSyntax::tryMatch(input, at, cache))
        return m;
    if (auto m = BlockMathSyntax::tryMatch(input, at, cache))
        return m;
    // An unclosed "$$" gets here as well, but its window is just "$$", which holds no content, so
    // it does not match at this position.
    return InlineMathSyntax::tryMatch(input, at);
}

} // namespace markdown
