#pragma once

#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

// One coloured run of a code block: UTF-16 offset and length, and the kind of token
// ("keyword", "string", "comment", ...) that picks its colour.
struct HighlightSpan {
    int start = 0;
    int length = 0;
    QString kind;

    bool operator==(const HighlightSpan&) const = default;
};

// Spans of a block, in order; nothing for a language the highlighter does not know.
using HighlightResult = std::optional<std::vector<HighlightSpan>>;

// The language named by a fence's info string, as the highlighter names it: lower
// case, common aliases folded ("c++" and "cc" are "cpp", "sh" is "bash", ...).
QString highlightLanguageFor(const QString& fenceLanguage);

Q_DECLARE_METATYPE(HighlightResult)
