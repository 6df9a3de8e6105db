/*
 * Matches a typed query against titles. The constructor folds the query and cuts it into terms,
 * and score folds the title the same way, so both sides compare in one form. Each term adds points
 * for its best place, and the whole phrase can add a bonus on top.
 */
#include "keys/domain/title_matcher.h"

namespace {

bool isIdeographic(char32_t c)
{
    const auto script = QChar::script(c);
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
        || script == QChar::Script_Hangul;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

QString foldForMatch(const QString& text)
{
    // Decomposing comes first because it splits "é" into "e" and a separate mark, which the loop
    // can then drop.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

TitleMatcher::TitleMatcher(const QString& query)
{
    const QString folded = foldForMatch(query);
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            _terms.append(word);
        word.clear();
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        char32_t c = folded.at(i).unicode();
        qsizetype len = 1;
        // A character outside the basic plane takes two QChars; both are read as one code point so
        // that its script and spacing are judged correctly.
        if (folded.at(i).isHighSurrogate() && i + 1 < folded.size()) {
            c = QChar::surrogateToUcs4(folded.at(i), folded.at(i + 1));
            len = 2;
        }
        if (QChar::isSpace(c)) {
            flush();
        } else if (isIdeographic(c)) {
            // Ends the word before the character, so "abc中文" gives the terms "abc", "中" and "文".
            flush();
            _terms.append(folded.mid(i, len));
        } else {
            word.append(folded.mid(i, len));
        }
        // The loop's own increment accounts for the last unit, so only a surrogate pair skips one
        // more.
        i += len - 1;
    }
    flush();
    _phrase = folded.simplified();
}

int TitleMatcher::score(const QString& title) const
{
    if (_terms.isEmpty())
        return 0;
    const QString folded = foldForMatch(title);
    int total = 0;
    for (const QString& term : _terms) {
        // The best place of this term: the start, a word start, anywhere.
        int best = -1;
        for (qsizetype at = folded.indexOf(term); at >= 0; at = folded.indexOf(term, at + 1)) {
            // 30 at the title's start, 20 after anything but a letter or digit, 10 inside a word.
            // As 30 is the maximum, the search can stop there.
            const int here = at == 0 ? 30 : !isWordChar(folded.at(at - 1)) ? 20 : 10;
            best = std::max(best, here);
            if (best == 30)
                break;
        }
        if (best < 0)
            return -1;
        total += best;
    }
    // A query of a single character gets no phrase bonus. For "new york", the title "New York
    // trip" scores 30 + 20 + 60 = 110, while "York, new" gets 30 + 20 = 50.
    if (_terms.size() > 1 || _phrase.size() > 1) {
        const QString trimmed = folded.simplified();
        if (trimmed == _phrase)
            total += 100;
        else if (trimmed.startsWith(_phrase))
            total += 60;
        else if (trimmed.contains(_phrase))
            total += 40;
    }
    return total;
}
