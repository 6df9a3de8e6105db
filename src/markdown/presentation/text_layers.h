#pragma once

#include "markdown/domain/text_search.h"
#include "markdown/highlight/highlight_span.h"

#include <QColor>
#include <QSyntaxHighlighter>
#include <QVariantMap>
#include <vector>

// The extra formats laid over one document: a code block's colours and find's
// marks. A document takes one highlighter only (each clears the other's formats),
// so both layers live in this one, a child of the document, and each owner sets or
// clears its own layer. The layers are copies: an owner may go before the document.
class TextLayers : public QSyntaxHighlighter {
public:
    // The document's layers, made on first use.
    static TextLayers* of(QTextDocument* document);

    void setCode(std::vector<HighlightSpan> spans, QVariantMap colors);
    // The marks, the index of the current one (-1 for none) and their backgrounds.
    // An unset or transparent currentText keeps the current mark's own text colour.
    void setMarks(std::vector<TextRange> marks, int current, QColor mark, QColor currentMark, QColor currentText);
    const std::vector<TextRange>& marks() const { return _marks; }
    int currentMark() const { return _current; }

protected:
    void highlightBlock(const QString& text) override;

private:
    explicit TextLayers(QTextDocument* document);

    std::vector<HighlightSpan> _spans;
    QVariantMap _colors;
    std::vector<TextRange> _marks;
    int _current = -1;
    QColor _markColor;
    QColor _currentColor;
    QColor _currentText;
};
