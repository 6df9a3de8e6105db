/*
 * Collects the find query, the current message and occurrence, and the colours, and turns them
 * into marks in the attached texts. Setters record a value and schedule a pass; a zero-interval
 * single-shot timer folds the changes of one turn into a single update(). That pass has each
 * FindMarks refresh its ranges, picks the one that holds the current match, then has each one
 * draw, so an index is chosen only once the ranges are settled.
 */
#include "markdown/presentation/find_highlights.h"

#include "markdown/presentation/find_marks.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>

FindHighlights::FindHighlights()
{
    _timer.setSingleShot(true);
    _timer.setInterval(0);
    connect(&_timer, &QTimer::timeout, this, &FindHighlights::update);
}

FindHighlights& FindHighlights::instance()
{
    // Held by pointer and never deleted, so a FindMarks destroyed late in the process can still
    // detach from it.
    static FindHighlights* hub = new FindHighlights;
    return *hub;
}

FindHighlights* FindHighlights::create(QQmlEngine*, QJSEngine*)
{
    FindHighlights* hub = &instance();
    // The engine would otherwise own what create() returns and delete it with itself, while
    // FindMarks objects still reach it through instance().
    QQmlEngine::setObjectOwnership(hub, QQmlEngine::CppOwnership);
    return hub;
}

void FindHighlights::setQuery(const QString& query)
{
    if (_query == query)
        return;
    _query = query;
    // Makes update() emit currentPlaced even if the match ends up at the same mark and index as
    // before.
    _placeAgain = true;
    emit queryChanged();
    schedule();
}

void FindHighlights::setCurrentMessageId(const QString& id)
{
    if (_messageId == id)
        return;
    _messageId = id;
    _placeAgain = true;
    emit currentChanged();
    schedule();
}

void FindHighlights::setCurrentOccurrence(int occurrence)
{
    if (_occurrence == occurrence)
        return;
    _occurrence = occurrence;
    _placeAgain = true;
    emit currentChanged();
    schedule();
}

// Leaves _placeAgain as it is: a new colour redraws the marks but does not by itself report the
// current place again.
void FindHighlights::setColor(QColor& field, const QColor& color)
{
    if (field == color)
        return;
    field = color;
    emit colorsChanged();
    schedule();
}

void FindHighlights::setMarkColor(const QColor& color)
{
    setColor(_markColor, color);
}

void FindHighlights::setCurrentColor(const QColor& color)
{
    setColor(_currentColor, color);
}

void FindHighlights::setCurrentTextColor(const QColor& color)
{
    setColor(_currentText, color);
}

void FindHighlights::attach(FindMarks* marks)
{
    _marks.push_back(marks);
}

void FindHighlights::detach(FindMarks* marks)
{
    _marks.erase(std::remove(_marks.begin(), _marks.end(), marks), _marks.end());
    // Only the address is compared, as the object is already in its destructor. A kept pointer
    // could later pass for a new FindMarks at the same address.
    if (_currentMark == marks) {
        _currentMark = nullptr;
        _currentIndex = -1;
    }
    schedule();
}

void FindHighlights::schedule()
{
    if (!_timer.isActive())
        _timer.start();
}

void FindHighlights::textChanged(FindMarks* marks)
{
    Q_UNUSED(marks);
    // Without a query a new text has nothing to mark.
    if (!_query.trimmed().isEmpty() || _drawnCount > 0)
        schedule();
}

void FindHighlights::update()
{
    _timer.stop();
    const QString query = _query.trimmed();
    struct Placed {
        QPointF at;
        FindMarks* marks;
    };
    std::vector<Placed> mine;
    int total = 0;
    for (FindMarks* m : _marks) {
        // Hidden texts are refreshed too, but count neither towards the total nor towards the
        // current match.
        m->refresh(query);
        QQuickItem* item = m->textItem();
        if (m->ranges().empty() || !item || !item->isVisible())
            continue;
        total += int(m->ranges().size());
        if (!_messageId.isEmpty() && m->messageId() == _messageId)
            mine.push_back({ item->mapToScene(QPointF(0, 0)), m });
    }
    // Reading order: top to bottom, then left to right (cells of a table row).
    std::sort(mine.begin(), mine.end(), [](const Placed& a, const Placed& b) {
        // qFuzzyCompare is relative and hardly ever finds a value equal to 0, hence the + 1 on
        // both sides.
        return qFuzzyCompare(a.at.y() + 1, b.at.y() + 1) ? a.at.x() < b.at.x() : a.at.y() < b.at.y();
    });
    FindMarks* placed = nullptr;
    int placedIndex = -1;
    // With texts of 2, 3 and 1 ranges, occurrence 3 skips the first and takes index 1 of the
    // second. Occurrence 9 reaches the last text with 4 left, and min(4, 0) gives its only mark. A
    // negative occurrence counts as 0.
    int left = std::max(0, _occurrence);
    for (const Placed& p : mine) {
        const int n = int(p.marks->ranges().size());
        // Past the last drawn one: the last stands in.
        if (left < n || &p == &mine.back()) {
            placed = p.marks;
            placedIndex = std::min(left, n - 1);
            break;
        }
        left -= n;
    }
    // Texts without ranges draw as well, which clears marks they had before.
    for (FindMarks* m : _marks)
        m->draw(m == placed ? placedIndex : -1, _markColor, _currentColor, _currentText);

    // Both flags compare with the previous pass, so they are worked out before the members are
    // overwritten.
    const bool moved = placed != _currentMark || placedIndex != _currentIndex || _placeAgain;
    const bool countChanged = total != _drawnCount || (placed == nullptr) != (_currentMark == nullptr);
    _drawnCount = total;
    _currentMark = placed;
    _currentIndex = placedIndex;
    _placeAgain = false;
    if (countChanged)
        emit drawn();
    if (moved && placed) {
        QQuickItem* item = placed->textItem();
        const TextRange range = placed->ranges()[size_t(placedIndex)];
        QRectF start;
        QRectF end;
        QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, range.start));
        QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, end),
            Q_ARG(int, range.start + range.length));
        // A match that wraps has its end on another line; its rectangle then runs from the start
        // to the item's right edge.
        const qreal width = qFuzzyCompare(start.y() + 1, end.y() + 1) ? end.x() - start.x() : item->width() - start.x();
        emit currentPlaced(item, QRectF(start.x(), start.y(), std::max<qreal>(width, 1), start.height()));
    }
}
