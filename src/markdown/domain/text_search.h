#pragma once

#include <QString>
#include <vector>

// A stretch of a text, in UTF-16 units of the text as drawn.
struct TextRange {
    int start = 0;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};

// The query's occurrences in a text, matched the way find counts them: both sides
// decomposed, marks dropped and case folded, so "cafe" finds "Café". The ranges
// point into the original text, however long its folded form.
std::vector<TextRange> findOccurrences(const QString& text, const QString& query);
