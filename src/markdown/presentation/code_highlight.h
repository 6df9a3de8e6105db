#pragma once

#include "markdown/highlight/highlight_span.h"
#include "markdown/highlight/highlight_throttle.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTimer>
#include <QtQml/qqml.h>
#include <memory>

class TextLayers;

// Colours a code block's TextEdit: the spans come from the highlight service's thread
// and are laid onto the edit's document. While a block streams it is recoloured at
// most every 100 ms; an unknown language leaves the text plain.
class CodeHighlight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    // Colours by kind: keyword, type, string, comment, number, meta, function, variable.
    Q_PROPERTY(QVariantMap colors READ colors WRITE setColors NOTIFY colorsChanged)
    // Spans laid on the text at present (0 when plain); for views and tests.
    Q_PROPERTY(int spanCount READ spanCount NOTIFY spansChanged)
public:
    explicit CodeHighlight(QObject* parent = nullptr);
    ~CodeHighlight() override;

    QQuickTextDocument* document() const { return _document; }
    void setDocument(QQuickTextDocument* document);
    QString code() const { return _code; }
    void setCode(const QString& code);
    QString language() const { return _language; }
    void setLanguage(const QString& language);
    QVariantMap colors() const { return _colors; }
    void setColors(const QVariantMap& colors);
    int spanCount() const { return int(_spans.size()); }

signals:
    void documentChanged();
    void codeChanged();
    void languageChanged();
    void colorsChanged();
    void spansChanged();

private:
    void _request();
    void _apply();

    QPointer<QQuickTextDocument> _document;
    // The document's layers (its child, gone with it); ours is cleared when we go.
    QPointer<TextLayers> _highlighter;
    QString _code;
    QString _language;
    QVariantMap _colors;
    std::vector<HighlightSpan> _spans;
    quint64 _ticket = 0;
    QElapsedTimer _clock;
    QTimer _timer;
    HighlightThrottle _throttle;
};
