/*
 * Wraps bare LaTeX blocks in a growing text without redoing finished work. update feeds only the
 * new tail to append, which stores blocks closed by a blank line in _finished and retests just
 * what follows _resumeAt. While nothing is wrapped the text is returned as it is; otherwise the
 * result is put together from both groups. Each call also records how much of the result is
 * unchanged.
 */
#include "markdown/application/bare_latex_pass.h"

#include "markdown/domain/bare_latex.h"

namespace markdown {

namespace {

bool isBlankLine(QStringView line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Opening and closing fences look alike here, so the caller toggles its state on each one.
bool isFenceLine(QStringView line)
{
    qsizetype lead = 0;
    while (lead < line.size() && line.at(lead).isSpace())
        ++lead;
    return line.mid(lead).startsWith(QLatin1String("```"));
}

} // namespace

void BareLatexPass::reset()
{
    _input.clear();
    _hasBackslash = false;
    _scanned = 0;
    _finished.clear();
    _resumeAt = 0;
    _wrappedCount = 0;
    _finishedLength = 0;
    _unchangedPrefix = 0;
    _wasWrapped = false;
}

QString BareLatexPass::update(const QString& text)
{
    // A text that does not continue the previous one makes the stored blocks useless, so
    // everything starts over.
    if (!text.startsWith(_input)) {
        reset();
        return append(text);
    }
    return append(text.mid(_input.size()));
}

QString BareLatexPass::append(const QString& more)
{
    const qsizetype before = _input.size();
    const bool wasWrapped = _wasWrapped;
    const qsizetype finishedBefore = _finishedLength;
    _input += more;
    const QString& text = _input;
    _wasWrapped = false;
    _unchangedPrefix = before;
    _linesEndBefore = text.size();
    if (!_hasBackslash) {
        // Text without a backslash skips the block work. Only the part not yet looked at is
        // searched, and once one is found the answer stays true until reset.
        _hasBackslash = QStringView(text).mid(_scanned).contains(QLatin1Char('\\'));
        _scanned = text.size();
        if (!_hasBackslash)
            return text;
    }

    // Close the blocks that a complete blank line (outside a fence) ends; block
    // boundaries are always outside fences, so the scan starts there with no fence open.
    bool inFence = false;
    qsizetype lineStart = _resumeAt;
    qsizetype blockStart = _resumeAt;
    while (true) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), lineStart);
        if (end < 0)
            break; // the last line may still grow
        const QStringView line = QStringView(text).mid(lineStart, end - lineStart);
        if (isFenceLine(line))
            inFence = !inFence;
        else if (!inFence && isBlankLine(line)) {
            // False for a further blank line in a row, which closes nothing. In "ab\n\ncd" the
            // blank line starts at 3, so the block is the 2 characters "ab" and scanning resumes
            // at 4.
            if (lineStart > blockStart) {
                Block block;
                block.text = _wrapBlockIfBareLatex(text.mid(blockStart, lineStart - 1 - blockStart), &block.wrapped);
                _wrappedCount += block.wrapped ? 1 : 0;
                _finished.push_back(std::move(block));
            }
            _resumeAt = end + 1;
            blockStart = _resumeAt;
        }
        lineStart = end + 1;
    }

    // The rest is split and tested afresh on every call.
    const QStringList rest = _splitBlocksFenceAware(text.mid(_resumeAt));
    QStringList restOut;
    int restWrapped = 0;
    bool lastWrapped = false;
    for (const QString& block : rest) {
        bool wrapped = false;
        restOut << _wrapBlockIfBareLatex(block, &wrapped);
        restWrapped += wrapped ? 1 : 0;
        lastWrapped = wrapped;
    }
    if (_wrappedCount + restWrapped == 0) {
        // The raw text shares its old part with a raw result before it, but with a wrapped one
        // nothing is known to match.
        _unchangedPrefix = wasWrapped ? 0 : before;
        return text;
    }
    _wasWrapped = true;
    // A wrapped result re-flows the text; what came from finished blocks stays.
    _unchangedPrefix = wasWrapped ? finishedBefore : 0;
    QString out;
    out.reserve(text.size() + 16);
    bool first = true;
    auto add = [&](const QString& block) {
        if (!first)
            out += QLatin1String("\n\n");
        out += block;
        first = false;
    };
    for (const Block& block : _finished)
        add(block.text);
    // Measured before the rest is added, because only this part is settled for the next call.
    _finishedLength = out.size();
    for (const QString& block : restOut)
        add(block);
    // Leaves off the closing line of a wrapped last block, three characters with its line break. A
    // block already in _finished does not count, as its end is in the text.
    _linesEndBefore = lastWrapped ? out.size() - 3 : out.size();
    return out;
}

} // namespace markdown
