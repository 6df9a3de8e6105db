/*
 * Connects a text document to the highlight service. Changes of code or language pass through the
 * throttle to _request(), which sends the current text and notes its ticket; the answer with that
 * ticket replaces the spans, and _apply() has the document formatted again. New colours or a new
 * document skip the service and reuse the spans at hand.
 */
#include "markdown/presentation/code_highlight.h"

#include "markdown/highlight/highlight_service.h"

#include <QSyntaxHighlighter>
#include <QTextDocument>

// Lays the spans onto each block of the document that the TextEdit shows.
class SpanSyntaxHighlighter : public QSyntaxHighlighter {
public:
    SpanSyntaxHighlighter(QTextDocument* document, const CodeHighlight& owner,
        const std::vector<HighlightSpan>& spans, const QVariantMap& colors)
        : QSyntaxHighlighter(document)
        , _spans(spans)
        , _colors(colors)
    {
        Q_UNUSED(owner);
    }

protected:
    // Called for one text block, normally one line. Span offsets count from the start of the code,
    // so the document must hold the same text from position 0.
    void highlightBlock(const QString& text) override
    {
        const int from = currentBlock().position();
        const int to = from + int(text.size());
        for (const HighlightSpan& span : _spans) {
            // The spans are sorted by start, so no later one can touch this block.
            if (span.start >= to)
                break;
            if (span.start + span.length <= from)
                continue;
            const QColor color = _colors.value(span.kind).value<QColor>();
            // A kind without a colour in the map stays plain.
            if (!color.isValid())
                continue;
            QTextCharFormat format;
            format.setForeground(color);
            // The themes' palettes are muted: keywords stand out by weight, comments by slant.
            if (span.kind == QLatin1String("comment"))
                format.setFontItalic(true);
            else if (span.kind == QLatin1String("keyword"))
                format.setFontWeight(QFont::DemiBold);
            // Cuts the span to this block and makes it relative. For a block from 10 to 15 and a
            // span from 8 to 12, start is 0 and end is 2, so two characters are formatted.
            const int start = std::max(span.start, from) - from;
            const int end = std::min(span.start + span.length, to) - from;
            setFormat(start, end - start, format);
        }
    }

private:
    // References to the owner's fields: new spans or colours need only a rehighlight, but the
    // owner must delete this object before the fields go.
    const std::vector<HighlightSpan>& _spans;
    const QVariantMap& _colors;
};

CodeHighlight::CodeHighlight(QObject* parent)
    : QObject(parent)
    , _throttle([this] { _request(); }, [this] { return _clock.elapsed(); },
          [this](qint64 delayMs) { _timer.start(int(std::max<qint64>(0, delayMs))); })
{
    // The throttle reads this clock at the first change, so it must be running by then.
    _clock.start();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { _throttle.fire(); });
    // The service is shared and every CodeHighlight hears every answer; the ticket picks out its
    // own.
    connect(&HighlightService::instance(), &HighlightService::done, this,
        [this](quint64 ticket, const HighlightResult& spans) {
            if (ticket != _ticket)
                return; // an older text's colours
            // An unknown language answers with nothing, which clears the old colours.
            _spans = spans ? *spans : std::vector<HighlightSpan> {};
            _apply();
        });
}

CodeHighlight::~CodeHighlight()
{
    // Must happen while _spans and _colors still exist. If the document was deleted first, the
    // QPointer is null and this does nothing.
    delete _highlighter.data();
}

void CodeHighlight::setDocument(QQuickTextDocument* document)
{
    if (_document == document)
        return;
    // The old document must not keep a highlighter that reads these spans.
    delete _highlighter.data();
    _document = document;
    if (_document && _document->textDocument())
        _highlighter = new SpanSyntaxHighlighter(_document->textDocument(), *this, _spans, _colors);
    emit documentChanged();
    _apply();
}

void CodeHighlight::setCode(const QString& code)
{
    if (_code == code)
        return;
    _code = code;
    emit codeChanged();
    // The old spans stay on the text until the new answer arrives, which avoids a flash of plain
    // text.
    _throttle.changed();
}

void CodeHighlight::setLanguage(const QString& language)
{
    if (_language == language)
        return;
    _language = language;
    emit languageChanged();
    _throttle.changed();
}

void CodeHighlight::setColors(const QVariantMap& colors)
{
    if (_colors == colors)
        return;
    _colors = colors;
    emit colorsChanged();
    _apply();
}

void CodeHighlight::_request()
{
    if (_language.trimmed().isEmpty() || _code.isEmpty()) {
        // No service ticket is 0, so an answer still under way for the earlier text is ignored.
        _ticket = 0;
        _spans.clear();
        _apply();
        return;
    }
    _ticket = HighlightService::instance().request(_code, _language);
}

void CodeHighlight::_apply()
{
    // The spans belong to the text they were made for; the document may show a longer
    // one meanwhile, whose end stays plain until its own spans come.
    if (_highlighter)
        _highlighter->rehighlight();
    emit spansChanged();
}
