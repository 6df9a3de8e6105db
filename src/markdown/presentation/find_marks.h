#pragma once

#include "markdown/domain/text_search.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQuickItem;

// Marks find's query in one TextEdit's text: `FindMarks { document: textDocument }`.
// The hub (FindHighlights) decides what is marked and which mark is the current one;
// the message a text belongs to is the nearest enclosing item with a findMessageId.
class FindMarks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    // The marks drawn now, and the index of the current one among them (-1 for none).
    Q_PROPERTY(int count READ count NOTIFY marksChanged)
    // The TextEdit whose document it marks.
    Q_PROPERTY(QQuickItem* textItem READ textItem NOTIFY documentChanged)
    Q_PROPERTY(int current READ current NOTIFY marksChanged)
public:
    explicit FindMarks(QObject* parent = nullptr);
    ~FindMarks() override;

    QQuickTextDocument* document() const { return _document; }
    void setDocument(QQuickTextDocument* document);
    int count() const { return _drawnCount; }
    int current() const { return _current; }

    // For the hub.
    QQuickItem* textItem() const;
    QString messageId() const;
    const std::vector<TextRange>& ranges() const { return _ranges; }
    // Finds the query again when the text or the query changed since the last time.
    void refresh(const QString& query);
    void draw(int current, const QColor& mark, const QColor& currentMark, const QColor& currentText);

signals:
    void documentChanged();
    void marksChanged();

private:
    QPointer<QQuickTextDocument> _document;
    QPointer<QQuickItem> _item;
    std::vector<TextRange> _ranges;
    int _current = -1;
    int _drawnCount = 0;
    QString _query;
    bool _dirty = true;
};
