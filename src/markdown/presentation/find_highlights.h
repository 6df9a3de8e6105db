#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <vector>

class FindMarks;
class QJSEngine;
class QQmlEngine;
class QQuickItem;

// What find marks in the drawn text, for every text that carries FindMarks: each
// occurrence of the query, and the current match stronger. The current match is
// the current message's occurrence by its number from the message's start; it is
// looked for among the message's drawn texts in reading order. Where the message
// draws fewer occurrences than its source holds (a match inside a formula or a
// link's address), the nearest drawn one stands in for it. One per process.
class FindHighlights : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString currentMessageId READ currentMessageId WRITE setCurrentMessageId NOTIFY currentChanged)
    // 0-based, counted from the message's start.
    Q_PROPERTY(int currentOccurrence READ currentOccurrence WRITE setCurrentOccurrence NOTIFY currentChanged)
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor currentColor READ currentColor WRITE setCurrentColor NOTIFY colorsChanged)
    // The current match's text colour over its stronger background; unset or transparent keeps the text's own.
    Q_PROPERTY(QColor currentTextColor READ currentTextColor WRITE setCurrentTextColor NOTIFY colorsChanged)
    // Marks drawn now in all texts; whether the current match is among them.
    Q_PROPERTY(int drawnCount READ drawnCount NOTIFY drawn)
    Q_PROPERTY(bool currentDrawn READ currentDrawn NOTIFY drawn)
public:
    static FindHighlights& instance();
    static FindHighlights* create(QQmlEngine*, QJSEngine*);

    QString query() const { return _query; }
    void setQuery(const QString& query);
    QString currentMessageId() const { return _messageId; }
    void setCurrentMessageId(const QString& id);
    int currentOccurrence() const { return _occurrence; }
    void setCurrentOccurrence(int occurrence);
    QColor markColor() const { return _markColor; }
    void setMarkColor(const QColor& color);
    QColor currentColor() const { return _currentColor; }
    void setCurrentColor(const QColor& color);
    QColor currentTextColor() const { return _currentText; }
    void setCurrentTextColor(const QColor& color);
    int drawnCount() const { return _drawnCount; }
    bool currentDrawn() const { return _currentMark != nullptr; }

    // Marks everything now instead of on the next turn of the event loop.
    Q_INVOKABLE void update();

    void attach(FindMarks* marks);
    void detach(FindMarks* marks);
    // A text changed, appeared or went: marks again on the next turn.
    void schedule();
    void textChanged(FindMarks* marks);

signals:
    void queryChanged();
    void currentChanged();
    void colorsChanged();
    void drawn();
    // The current match moved to this place of this text item (in its coordinates).
    void currentPlaced(QQuickItem* item, const QRectF& rect);

private:
    FindHighlights();
    void setColor(QColor& field, const QColor& color);

    QString _query;
    QString _messageId;
    int _occurrence = 0;
    QColor _markColor { 255, 200, 0, 90 };
    QColor _currentColor { 255, 150, 0, 200 };
    QColor _currentText;
    std::vector<FindMarks*> _marks;
    QTimer _timer;
    int _drawnCount = 0;
    FindMarks* _currentMark = nullptr;
    int _currentIndex = -1;
    bool _placeAgain = false;
};
