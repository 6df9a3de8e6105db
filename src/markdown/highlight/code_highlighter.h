#pragma once

#include "markdown/highlight/highlight_span.h"

#include <QString>
#include <memory>


// Colours code with the highlighting library's language definitions. One instance is
// used on one thread (the highlighter's worker); blocks of any size are coloured line
// by line, so the cost grows with the length and never with nesting.
class CodeHighlighter {
public:
    CodeHighlighter();
    ~CodeHighlighter();
    CodeHighlighter(const CodeHighlighter&) = delete;
    CodeHighlighter& operator=(const CodeHighlighter&) = delete;

    // Whether a fence's language has a definition.
    bool knows(const QString& fenceLanguage);
    // Spans in UTF-16 offsets of `code`; nothing for an unknown language.
    HighlightResult highlight(const QString& code, const QString& fenceLanguage);

private:
    // The library's language map and the definitions read so far (its own pointer types).
    struct Definitions;
    std::unique_ptr<Definitions> _definitions;
};
