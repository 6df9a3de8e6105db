/*
 * Reads code and language out of a pre node and decides whether a fence is really a formula or an
 * interactive visual. fencedCodeOf touches the node; the other functions work on the plain strings
 * it yields.
 */
#include "markdown/application/code_fence.h"

#include <QStringList>

namespace markdown {

FencedCode fencedCodeOf(const MdNode& pre)
{
    FencedCode out;
    for (const MdNode& child : pre.children) {
        if (child.isText()) {
            out.code = child.text;
        } else if (child.tag == QLatin1String("code")) {
            // A code element without children has no front() to read, hence the empty string.
            out.code = child.children.empty() ? QString() : child.children.front().textContent();
            const QStringList words = child.attr(QStringLiteral("class")).split(QLatin1Char(' '));
            for (const QString& word : words) {
                if (word.startsWith(QLatin1String("language-"))) {
                    // 9 is the length of "language-", so "language-tex" gives "tex"; the first
                    // such class wins.
                    out.language = word.mid(9);
                    break;
                }
            }
        }
    }
    if (out.code.endsWith(QLatin1Char('\n')))
        out.code.chop(1);
    return out;
}

std::optional<QString> _stripOuterMathDelimiters(const QString& text)
{
    // "$$x$$" is the shortest match. The limit also stops "$$$" from using one dollar in both
    // delimiters.
    if (text.size() < 5)
        return std::nullopt;
    if (text.startsWith(QLatin1String("$$")) && text.endsWith(QLatin1String("$$")))
        return text.mid(2, text.size() - 4).trimmed();
    if (text.startsWith(QLatin1String("\\[")) && text.endsWith(QLatin1String("\\]")))
        return text.mid(2, text.size() - 4).trimmed();
    return std::nullopt;
}

std::optional<QString> _extractMathFromFencedCode(const QString& code, const QString& language)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QStringList mathLanguages { QStringLiteral("latex"), QStringLiteral("tex"), QStringLiteral("math"),
        QStringLiteral("equation"), QStringLiteral("katex") };
    const std::optional<QString> stripped = _stripOuterMathDelimiters(trimmed);
    // Tagged as tex, both "$$x$$" and "x" give "x"; tagged as cpp, only the first does.
    if (mathLanguages.contains(language.trimmed().toLower()))
        return stripped ? stripped : trimmed;
    return stripped;
}

bool isVisualFence(const QString& language)
{
    const QString normalised = language.trimmed().toLower();
    return normalised == QLatin1String("visualpackage") || normalised == QLatin1String("html-url");
}

} // namespace markdown
