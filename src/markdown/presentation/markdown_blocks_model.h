#pragma once

#include "core/text/growing_text.h"
#include "markdown/application/inline_html.h"
#include "markdown/application/markdown_stream_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The growing text of a streaming answer, as the views hand it to the model.
struct GrowingTextForeign {
    Q_GADGET
    QML_FOREIGN(GrowingText)
    QML_ANONYMOUS
};

// The top-level blocks of one answer, one row each, for OrvaneMarkdownView. A text
// that grows changes only the rows from the first unsettled block on.
class MarkdownBlocksModel : public QAbstractListModel, private markdown::InlineMathSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // While set, the text comes from here and writes to `text` wait until it is unset:
    // a streaming answer reaches the model without a copy in the views' scripts.
    Q_PROPERTY(GrowingText* feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY styleChanged)
    Q_PROPERTY(QColor mutedColor READ mutedColor WRITE setMutedColor NOTIFY styleChanged)
    Q_PROPERTY(QColor codeBackground READ codeBackground WRITE setCodeBackground NOTIFY styleChanged)
    Q_PROPERTY(QColor codeColor READ codeColor WRITE setCodeColor NOTIFY styleChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY styleChanged)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor NOTIFY styleChanged)
    Q_PROPERTY(double basePixelSize READ basePixelSize WRITE setBasePixelSize NOTIFY styleChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
public:
    enum Roles { BlockRole = Qt::UserRole + 1 };

    explicit MarkdownBlocksModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Returns an empty value for any role but BlockRole, and for an invalid index.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString text() const { return _stream.text(); }
    void setText(const QString& text);
    // For a text that grows: the same as setText(text() + more).
    Q_INVOKABLE void appendText(const QString& more);
    GrowingText* feed() const { return _feed; }
    void setFeed(GrowingText* feed);

    QColor linkColor() const { return _linkColor; }
    void setLinkColor(const QColor& color);
    QColor mutedColor() const { return _mutedColor; }
    void setMutedColor(const QColor& color);
    QColor codeBackground() const { return _codeBackground; }
    void setCodeBackground(const QColor& color);
    QColor codeColor() const { return _codeColor; }
    void setCodeColor(const QColor& color);
    QColor textColor() const { return _textColor; }
    void setTextColor(const QColor& color);
    QColor errorColor() const { return _errorColor; }
    void setErrorColor(const QColor& color);
    double basePixelSize() const { return _style.basePixelSize; }
    void setBasePixelSize(double size);
    // Speaks of the rows and not of the text: a text that yields no blocks counts as empty.
    bool empty() const { return _rows.empty(); }

    // The whole answer as written, to the clipboard.
    Q_INVOKABLE void copyAll() const;

signals:
    void textChanged();
    void feedChanged();
    void styleChanged();
    void emptyChanged();

private:
    void show(const QString& written);
    void sync(int firstChanged);
    void restyle();
    std::optional<markdown::InlineMathPicture> inlineMath(const QString& tex,
        const markdown::InlineStyle& style) const override;
    void _onFormulaReady(const QString& key);
    void _redescribeTypesetRows();

    markdown::MarkdownStreamModel _stream;
    QPointer<GrowingText> _feed;
    QMetaObject::Connection _feedConnection;
    QString _written; // the last text written while a feed was set
    // Handed to each description; its colours are text, and restyle() refreshes them from the
    // QColor fields.
    markdown::InlineStyle _style;
    // Kept as QColor so that setters compare colours and not their spelling.
    QColor _linkColor, _mutedColor, _codeBackground, _codeColor, _textColor, _errorColor;
    // What the views have been told about; only sync() changes it, with the matching model
    // signals.
    std::vector<markdown::MdNode> _rows;
    mutable std::vector<QVariantMap> _described; // filled on first read
    // One flag per row: false means that the entry in _described is stale or not yet made.
    mutable std::vector<bool> _describedValid;
    // Formulas still being typeset, and the rows that show their source meanwhile.
    mutable int _describing = -1;
    // Renderer key to rows; an entry goes when its formula is ready or the style changes.
    mutable QHash<QString, QSet<int>> _awaitedFormulas;
    // Rows whose formulas became ready, waiting for the next pass; not empty means that the pass
    // is scheduled.
    QSet<int> _typesetRows;
};
