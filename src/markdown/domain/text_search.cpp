#include "markdown/domain/text_search.h"

namespace {

bool isMark(QChar c)
{
    const auto cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

// The folded text, and for each of its units the original unit it came from.
QString foldWithOrigins(const QString& text, std::vector<int>* origins)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, len);
        // Plain ASCII letters fold alone; the rest goes through decomposition.
        const QString folded = piece.at(0).unicode() < 0x80 ? piece.toCaseFolded()
                                                           : piece.normalized(QString::NormalizationForm_KD);
        QString kept;
        for (QChar c : folded)
            if (!isMark(c))
                kept.append(c);
        kept = kept.toCaseFolded();
        out.append(kept);
        if (origins)
            origins->insert(origins->end(), size_t(kept.size()), int(i));
        i += len - 1;
    }
    return out;
}

} // namespace

std::vector<TextRange> findOccurrences(const QString& text, const QString& query)
{
    std::vector<TextRange> out;
    const QString needle = foldWithOrigins(query.trimmed(), nullptr);
    if (needle.isEmpty() || text.isEmpty())
        return out;
    std::vector<int> origins;
    const QString hay = foldWithOrigins(text, &origins);
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.size())) {
        const int start = origins[size_t(at)];
        const int lastOrigin = origins[size_t(at + needle.size() - 1)];
        // The whole of the last original character, a surrogate pair included.
        const int end = lastOrigin + (text.at(lastOrigin).isHighSurrogate() && lastOrigin + 1 < text.size() ? 2 : 1);
        out.push_back({ start, end - start });
    }
    return out;
}
