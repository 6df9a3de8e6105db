#pragma once

#include "markdown/application/bare_latex_pass.h"
#include "markdown/domain/md_node.h"

#include <QString>
#include <vector>

namespace markdown {

// The top-level blocks of an answer that streams in. Blocks that nothing later can
// change are kept; only the text after them is parsed again. The blocks always equal
// those of parseMarkdown on the whole text.
class MarkdownStreamModel {
public:
    // Returns the index of the first block that may differ from the previous call.
    int setText(const QString& text);
    // The same for a text that grows by `more` at its end.
    int appendText(const QString& more);

    const std::vector<MdNode>& blocks() const { return _blocks; }
    // Blocks that are final for every text that extends this one.
    int settledCount() const { return _settled; }
    const QString& text() const { return _text; }

private:
    int update(const QString& source, qsizetype unchangedPrefix, qsizetype linesEndBefore);
    void settleBefore(const QString& tail, qsizetype linesEndBefore, const std::vector<int>& startLines, int count);

    BareLatexPass _pass;
    QString _text;
    QString _source;          // the text after the pre-pass
    qsizetype _cut = 0;       // where the unsettled part of _source begins
    qsizetype _cutLineEnd = 0; // the end of the line at _cut, which closed the settled blocks
    int _settled = 0;
    std::vector<MdNode> _blocks;
};

} // namespace markdown
