/*
 * Finds paragraphs written as LaTeX without delimiters and puts "$$" lines around them.
 * wrapBareLatexBlocks splits the text at blank lines, tests each block with looksLikeBareLatex and
 * joins the results. The test is a heuristic: it wants at least two known maths commands and fewer
 * than four words left over once the LaTeX is taken out.
 */
#include "markdown/domain/bare_latex.h"

#include <QRegularExpression>

namespace markdown {

namespace {

// Compiled once per process, on first use.
const QRegularExpression& strongMathCommand()
{
    static const QRegularExpression re(QStringLiteral(
        "\\\\(d?frac|tfrac|sum|prod|iiint|iint|int|oint|sqrt|partial|nabla|lim|binom|vec|hat|overline|underline|cdot|"
        "times|div|pm|mp|infty|approx|neq|leq|geq|equiv|propto|alpha|beta|gamma|delta|varepsilon|epsilon|zeta|eta|"
        "vartheta|theta|iota|kappa|lambda|mu|nu|xi|varrho|rho|varsigma|sigma|tau|upsilon|varphi|phi|chi|psi|omega|"
        "Gamma|Delta|Theta|Lambda|Xi|Pi|Sigma|Upsilon|Phi|Psi|Omega|left|right|begin|mathbb|mathcal|mathrm|mathbf|"
        "operatorname)\\b"));
    return re;
}

const QRegularExpression& anyLatexCommand()
{
    static const QRegularExpression re(QStringLiteral("\\\\[a-zA-Z]+"));
    return re;
}

const QRegularExpression& mathStructure()
{
    static const QRegularExpression re(QStringLiteral("[{}^_$&|]"));
    return re;
}

const QRegularExpression& proseWord()
{
    // Names of one or two letters, such as x or dx, do not count as words.
    static const QRegularExpression re(QStringLiteral("[A-Za-z]{3,}"));
    return re;
}

bool hasCjk(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

bool isBlank(const QString& line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

QStringList _splitBlocksFenceAware(const QString& text)
{
    QStringList blocks;
    QStringList current;
    bool inFence = false;
    auto finish = [&] {
        // The check keeps runs of blank lines from producing empty blocks: "a", two blank lines
        // and "b" give just two blocks.
        if (!current.isEmpty())
            blocks << current.join(QLatin1Char('\n'));
        current.clear();
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        qsizetype lead = 0;
        while (lead < line.size() && line.at(lead).isSpace())
            ++lead;
        // Three backticks after any indent switch the state, whether they open or close. While it
        // is on, blank lines stay in the block, so a fence that is never closed takes in the rest
        // of the text.
        if (QStringView(line).mid(lead).startsWith(QLatin1String("```"))) {
            inFence = !inFence;
            current << line;
        } else if (!inFence && isBlank(line)) {
            finish();
        } else {
            current << line;
        }
    }
    // The last block usually has no blank line after it to end it.
    finish();
    return blocks;
}

bool looksLikeBareLatex(const QString& block)
{
    const QString t = block.trimmed();
    if (t.size() < 12)
        return false;
    // A block that already carries a formula delimiter is left to the math syntaxes;
    // a single "$" counts too, or a prose line holding one inline formula would be
    // fenced whole as display maths.
    if (t.contains(QLatin1String("```")) || t.contains(QLatin1Char('$')) || t.contains(QLatin1String("\\["))
        || t.contains(QLatin1String("\\(")))
        return false;
    // The word count below sees only Latin letters and would find no prose in a sentence of
    // ideographs.
    if (hasCjk(t))
        return false;
    int strong = 0;
    for (auto it = strongMathCommand().globalMatch(t); it.hasNext() && strong < 2; it.next())
        ++strong;
    if (strong < 2)
        return false;
    QString rest = t;
    // Command names are blanked first, or "alpha" in "\alpha" would count as a word. Spaces rather
    // than nothing keep neighbours apart: "ab_cd" becomes two short names, not one word.
    // "\frac{a}{b} + \sqrt{c}" leaves no words and passes.
    rest.replace(anyLatexCommand(), QStringLiteral(" "));
    rest.replace(mathStructure(), QStringLiteral(" "));
    int words = 0;
    for (auto it = proseWord().globalMatch(rest); it.hasNext() && words < 4; it.next())
        ++words;
    return words < 4;
}

QString _wrapBlockIfBareLatex(const QString& block, bool* wrapped)
{
    const bool wrap = looksLikeBareLatex(block);
    if (wrapped)
        *wrapped = wrap;
    return wrap ? QStringLiteral("$$\n") + block.trimmed() + QStringLiteral("\n$$") : block;
}

QString wrapBareLatexBlocks(const QString& text)
{
    // Without a backslash there is no command, so no block could pass the test.
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QStringList blocks = _splitBlocksFenceAware(text);
    bool any = false;
    for (QString& block : blocks) {
        bool wrapped = false;
        block = _wrapBlockIfBareLatex(block, &wrapped);
        any = any || wrapped;
    }
    // Joining would shrink longer runs of blank lines to one, so a text with nothing wrapped is
    // returned as it came.
    return any ? blocks.join(QStringLiteral("\n\n")) : text;
}

} // namespace markdown
