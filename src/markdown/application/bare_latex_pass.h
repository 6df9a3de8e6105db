#pragma once

#include <QString>
#include <vector>

namespace markdown {

// wrapBareLatexBlocks for a text that grows at its end: the blocks before the last
// blank line are split and tested once, only the rest again. The result always
// equals wrapBareLatexBlocks of the whole text.
class BareLatexPass {
public:
    QString update(const QString& text);
    QString append(const QString& more);
    // How much of the last result is known to equal the result before it.
    qsizetype unchangedPrefix() const { return _unchangedPrefix; }
    // How much of the last result ends its lines where the text did: a block wrapped
    // at the very end closes with a line of its own that the text has not written yet.
    qsizetype linesEndBefore() const { return _linesEndBefore; }

private:
    struct Block {
        QString text;
        bool wrapped = false;
    };
    void reset();

    QString _input;
    bool _hasBackslash = false;
    qsizetype _scanned = 0;          // how much of _input was looked at for a backslash
    std::vector<Block> _finished;    // blocks closed by a complete blank line
    qsizetype _resumeAt = 0;         // start of the text after them
    int _wrappedCount = 0;
    qsizetype _finishedLength = 0;   // length of the finished blocks' part of a wrapped result
    qsizetype _unchangedPrefix = 0;
    qsizetype _linesEndBefore = 0;
    bool _wasWrapped = false;
};

} // namespace markdown
