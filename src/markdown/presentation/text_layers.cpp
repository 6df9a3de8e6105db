/*
 * Paints two layers over one document: coloured spans and marks. Each setter replaces its own
 * layer and has the whole document highlighted again, and highlightBlock() paints a block's spans
 * first and its marks over them. Both lists use document positions and must be sorted by start,
 * because the painting loops stop at the first entry past the block.
 */
#include "markdown/presentation/text_layers.h"

#include <QTextDocument>

TextLayers::TextLayers(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

TextLayers* TextLayers::of(QTextDocument* document)
{
    if (!document)
        return nullptr;
    if (auto* layers = document->findChild<TextLayers*>(QString(), Qt::FindDirectChildrenOnly))
        return layers;
    return new TextLayers(document);
}

void TextLayers::setCode(std::vector<HighlightSpan> spans, QVariantMap colors)
{
    // With no spans before or now there is nothing to repaint, and the given colours are not
    // stored.
    if (spans.empty() && _spans.empty())
        return;
    _spans = std::move(spans);
    _colors = std::move(colors);
    rehighlight();
}

void TextLayers::setMarks(std::vector<TextRange> marks, int current, QColor mark, QColor currentMark, QColor currentText)
{
    if (marks == _marks && current == _current && mark == _markColor && currentMark == _currentColor
        && currentText == _currentText)
        return;
    // New colours without marks, old or new, are stored but need no repaint.
    const bool touched = !marks.empty() || !_marks.empty();
    _marks = std::move(marks);
    _current = current;
    _markColor = mark;
    _currentColor = currentMark;
    _currentText = currentText;
    if (touched)
        rehighlight();
}

void TextLayers::highlightBlock(const QString& text)
{
    // setFormat() counts from the block's start, so document positions are clipped to the block
    // and shifted. In a block of 20 characters at 100, a span at 95 of length 10 gives start 0 and
    // end 5.
    const int from = currentBlock().position();
    const int to = from + int(text.size());
    for (const HighlightSpan& span : _spans) {
        if (span.start >= to)
            break;
        // A span may run over several blocks; each block paints its own part.
        if (span.start + span.length <= from)
            continue;
        // A kind missing from the map gives an invalid colour, and its text keeps its look.
        const QColor color = _colors.value(span.kind).value<QColor>();
        if (!color.isValid())
            continue;
        QTextCharFormat format;
        format.setForeground(color);
        // The themes' palettes are muted: keywords stand out by weight, comments by slant.
        if (span.kind == QLatin1String("comment"))
            format.setFontItalic(true);
        else if (span.kind == QLatin1String("keyword"))
            format.setFontWeight(QFont::DemiBold);
        const int start = std::max(span.start, from) - from;
        const int end = std::min(span.start + span.length, to) - from;
        setFormat(start, end - start, format);
    }
    // Marks go over the colours: each character keeps its colour and gains the background.
    for (size_t i = 0; i < _marks.size(); ++i) {
        const TextRange& mark = _marks[i];
        if (mark.start >= to)
            break;
        if (mark.start + mark.length <= from)
            continue;
        const bool isCurrent = int(i) == _current;
        const QColor background = isCurrent ? _currentColor : _markColor;
        const int start = std::max(mark.start, from) - from;
        const int end = std::min(mark.start + mark.length, to) - from;
        // setFormat() replaces the whole format, so each character's own is read, changed and put
        // back. One format for the whole mark would flatten the code colours under it.
        for (int at = start; at < end; ++at) {
            QTextCharFormat format = this->format(at);
            format.setBackground(background);
            if (isCurrent && _currentText.isValid() && _currentText.alpha() > 0)
                format.setForeground(_currentText);
            setFormat(at, 1, format);
        }
    }
}
