#include "markdown/application/markdown_stream_model.h"

#include "markdown/domain/markdown_parser.h"

#include <QRegularExpression>

namespace markdown {

namespace {

// A link reference or footnote definition changes blocks before it, so a text that
// may hold one is parsed whole. Loose on purpose: a false alarm only costs time.
bool mayHoldDefinition(QStringView text)
{
    static const QRegularExpression re(QStringLiteral("\\[[^\\n]*\\]:"));
    return re.match(text).hasMatch();
}

// Offsets of the starts of the first `upTo` lines (1-based line n at index n - 1).
std::vector<qsizetype> lineStarts(const QString& text, int upTo)
{
    std::vector<qsizetype> starts { 0 };
    qsizetype at = 0;
    while (int(starts.size()) < upTo && (at = text.indexOf(QLatin1Char('\n'), at)) >= 0)
        starts.push_back(++at);
    return starts;
}

} // namespace

int MarkdownStreamModel::setText(const QString& text)
{
    _text = text;
    const QString source = _pass.update(text);
    // The settled blocks stand only while the text they came from is unchanged.
    if (_cut > 0 && (source.size() < _cut || QStringView(source).left(_cut) != QStringView(_source).left(_cut))) {
        _cut = 0;
        _settled = 0;
    }
    _source = source;
    QStringView tail = QStringView(_source).mid(_cut);
    const bool definitions = mayHoldDefinition(tail);
    if (definitions && _cut > 0) {
        _cut = 0;
        _settled = 0;
        tail = QStringView(_source);
    }

    const QString tailText = tail.toString();
    std::vector<ParsedBlock> parsed = parseMarkdownBlocks(tailText);
    const int firstChanged = _settled;
    _blocks.resize(size_t(_settled));
    std::vector<int> startLines;
    for (ParsedBlock& block : parsed) {
        startLines.push_back(block.startLine);
        _blocks.push_back(std::move(block.node));
    }
    if (!definitions)
        settleBefore(tailText, startLines, int(parsed.size()));
    return firstChanged;
}

// A block is final once the block after it has begun on a complete line at the
// margin: that line closed every container, and whatever follows can only change
// the blocks from there on.
void MarkdownStreamModel::settleBefore(const QString& tail, const std::vector<int>& startLines, int count)
{
    if (count < 2)
        return;
    const int maxLine = *std::max_element(startLines.begin(), startLines.end());
    const std::vector<qsizetype> starts = lineStarts(tail, maxLine + 1);
    int settle = 0;
    qsizetype cutInTail = 0;
    for (int next = count - 1; next >= 1; --next) {
        const int line = startLines[size_t(next)];
        if (line < 1 || line > int(starts.size()) || line <= startLines[size_t(next - 1)])
            continue;
        const qsizetype begin = starts[size_t(line - 1)];
        const qsizetype end = tail.indexOf(QLatin1Char('\n'), begin);
        if (end < 0 || end == begin || tail.at(begin).isSpace())
            continue;
        settle = next;
        cutInTail = begin;
        break;
    }
    if (settle == 0)
        return;
    _settled += settle;
    _cut += cutInTail;
}

} // namespace markdown
