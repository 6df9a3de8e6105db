#include "markdown/presentation/code_highlight.h"

#include "markdown/highlight/highlight_service.h"

#include "markdown/presentation/text_layers.h"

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
    // The document may outlive the block: its layers keep no colours of ours.
    if (_highlighter)
        _highlighter->setCode({}, {});
}

void CodeHighlight::setDocument(QQuickTextDocument* document)
{
    if (_document == document)
        return;
    if (_highlighter)
        _highlighter->setCode({}, {});
    _document = document;
    _highlighter = _document ? TextLayers::of(_document->textDocument()) : nullptr;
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
        _highlighter->setCode(_spans, _colors);
    emit spansChanged();
}
