#include "markdown/application/markdown_stream_model.h"

#include "markdown/domain/markdown_parser.h"

#include <QRegularExpression>

namespace markdown {

namespace {

// A footnote definition reaches back to the references before it (and the parser
// drops one that nothing refers to yet), so a text that may hold one is parsed whole.
// Loose on purpose: a false alarm only costs time.
bool mayDefineFootnote(QStringView text)
{
    return text.contains(QLatin1String("[^")) && text.contains(QLatin1String("]:"));
}

// Offsets of the starts of the first `upTo` lines (1-based line n at index n - 1),
// counted as the parser counts them: "\n", "\r\n" and a lone "\r" end a line. A "\r"
// at the very end may still turn out to be half of "\r\n", so it ends nothing yet.
std::vector<qsizetype> lineStarts(const QString& text, int upTo)
{
    std::vector<qsizetype> starts { 0 };
    for (qsizetype at = 0; at < text.size() && int(starts.size()) < upTo; ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\n')) {
            starts.push_back(at + 1);
        } else if (c == QLatin1Char('\r')) {
            if (at + 1 >= text.size())
                break;
            if (text.at(at + 1) == QLatin1Char('\n'))
                ++at;
            starts.push_back(at + 1);
        }
    }
    return starts;
}

// Where the line that begins at `begin` ends, past its line ending, when that ending is
// already there before `end`; 0 when the line is empty or not complete yet. After a lone
// "\r" the next character is counted too: it tells that the "\r" was not half of "\r\n".
qsizetype completeLineEnd(const QString& text, qsizetype begin, qsizetype end)
{
    end = std::min(end, text.size());
    for (qsizetype at = begin; at < end; ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\n'))
            return at > begin ? at + 1 : 0;
        if (c == QLatin1Char('\r'))
            return at > begin && at + 1 < end ? at + 2 : 0;
    }
    return 0;
}

} // namespace

int MarkdownStreamModel::setText(const QString& text)
{
    if (text.startsWith(_text))
        return appendText(text.mid(_text.size()));
    _text = text;
    const QString source = _pass.update(text);
    return update(source, 0, _pass.linesEndBefore());
}

int MarkdownStreamModel::appendText(const QString& more)
{
    _text += more;
    const QString source = _pass.append(more);
    return update(source, _pass.unchangedPrefix(), _pass.linesEndBefore());
}

int MarkdownStreamModel::update(const QString& source, qsizetype unchangedPrefix, qsizetype linesEndBefore)
{
    // The settled blocks stand only while the text they came from is unchanged, and
    // the line that closed them too: the pre-pass may take back a line it had added
    // at the margin (a formula's opening "$$"), and the block before it then goes on.
    if (_cutLineEnd > unchangedPrefix
        && (source.size() < _cutLineEnd || QStringView(source).left(_cutLineEnd) != QStringView(_source).left(_cutLineEnd))) {
        _cut = 0;
        _cutLineEnd = 0;
        _settled = 0;
    }
    _source = source;
    QString tailText = _source.mid(_cut);
    bool footnotes = mayDefineFootnote(tailText);
    ParsedDocument document = parseMarkdownBlocks(tailText);
    // A definition may change settled blocks: start over and settle nothing while
    // the text holds one.
    if ((footnotes || document.definesReferences) && _cut > 0) {
        _cut = 0;
        _cutLineEnd = 0;
        _settled = 0;
        tailText = _source;
        document = parseMarkdownBlocks(tailText);
    }
    const bool definitions = footnotes || document.definesReferences;
    std::vector<ParsedBlock>& parsed = document.blocks;
    const int firstChanged = _settled;
    _blocks.resize(size_t(_settled));
    std::vector<int> startLines;
    for (ParsedBlock& block : parsed) {
        startLines.push_back(block.startLine);
        _blocks.push_back(std::move(block.node));
    }
    if (!definitions)
        settleBefore(tailText, linesEndBefore - _cut, startLines, int(parsed.size()));
    return firstChanged;
}

// A block is final once the block after it has begun on a complete line at the
// margin: that line closed every container, and whatever follows can only change
// the blocks from there on.
void MarkdownStreamModel::settleBefore(
    const QString& tail, qsizetype linesEndBefore, const std::vector<int>& startLines, int count)
{
    if (count < 2)
        return;
    const int maxLine = *std::max_element(startLines.begin(), startLines.end());
    const std::vector<qsizetype> starts = lineStarts(tail, maxLine + 1);
    int settle = 0;
    qsizetype cutInTail = 0;
    qsizetype lineEndInTail = 0;
    for (int next = count - 1; next >= 1; --next) {
        const int line = startLines[size_t(next)];
        // The parser dates a table that splits off a paragraph from that paragraph's
        // first line, so a table's start is no place to cut.
        if (_blocks[size_t(_settled + next)].tag == QLatin1String("table"))
            continue;
        if (line < 1 || line > int(starts.size()) || line <= startLines[size_t(next - 1)])
            continue;
        const qsizetype begin = starts[size_t(line - 1)];
        const qsizetype lineEnd = completeLineEnd(tail, begin, linesEndBefore);
        if (lineEnd == 0 || tail.at(begin).isSpace())
            continue;
        settle = next;
        cutInTail = begin;
        lineEndInTail = lineEnd;
        break;
    }
    if (settle == 0)
        return;
    _settled += settle;
    _cutLineEnd = _cut + lineEndInTail;
    _cut += cutInTail;
}

} // namespace markdown
