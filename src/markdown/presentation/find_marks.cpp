/*
 * Ties one text document to the find hub. It stays attached for its whole life and reports text
 * and visibility changes; on the hub's pass it searches in refresh() and then hands the ranges to
 * the document's TextLayers in draw(). That order matters, as the current index points into the
 * ranges refresh() left.
 */
#include "markdown/presentation/find_marks.h"

#include "markdown/presentation/find_highlights.h"
#include "markdown/presentation/text_layers.h"

#include <QQuickItem>
#include <QTextDocument>

FindMarks::FindMarks(QObject* parent)
    : QObject(parent)
{
    FindHighlights::instance().attach(this);
}

FindMarks::~FindMarks()
{
    FindHighlights::instance().detach(this);
}

void FindMarks::setDocument(QQuickTextDocument* document)
{
    if (_document == document)
        return;
    // Without this, edits of the former document would still make this object search again.
    if (_document)
        disconnect(_document->textDocument(), nullptr, this, nullptr);
    if (_item)
        disconnect(_item, nullptr, this, nullptr);
    _document = document;
    // A TextEdit is the parent of its text document. With any other parent the item is null, and
    // the hub counts none of these ranges.
    _item = document ? qobject_cast<QQuickItem*>(document->parent()) : nullptr;
    if (_document && _document->textDocument())
        connect(_document->textDocument(), &QTextDocument::contentsChanged, this, [this] {
            _dirty = true;
            FindHighlights::instance().textChanged(this);
        });
    // Shown or hidden (a fold opens, a row scrolls in): the order of the current match may change.
    if (_item)
        connect(_item, &QQuickItem::visibleChanged, this, [] { FindHighlights::instance().schedule(); });
    _dirty = true;
    emit documentChanged();
    FindHighlights::instance().textChanged(this);
}

QQuickItem* FindMarks::textItem() const
{
    return _item;
}

QString FindMarks::messageId() const
{
    // property() is invalid on items that lack the name, so the walk goes on up to the nearest one
    // that has it.
    for (QQuickItem* at = _item; at; at = at->parentItem()) {
        const QVariant id = at->property("findMessageId");
        if (id.isValid())
            return id.toString();
    }
    return {};
}

void FindMarks::refresh(const QString& query)
{
    // The flag covers edits under an unchanged query, where the old ranges would point at wrong
    // positions.
    if (!_dirty && query == _query)
        return;
    _query = query;
    _dirty = false;
    QTextDocument* doc = _document ? _document->textDocument() : nullptr;
    _ranges = doc && !query.isEmpty() ? findOccurrences(doc->toPlainText(), query) : std::vector<TextRange> {};
}

void FindMarks::draw(int current, const QColor& mark, const QColor& currentMark, const QColor& currentText)
{
    QTextDocument* doc = _document ? _document->textDocument() : nullptr;
    if (!doc)
        return;
    // No layers are made for a text that never had a mark.
    TextLayers* layers = _ranges.empty() ? doc->findChild<TextLayers*>(QString(), Qt::FindDirectChildrenOnly)
                                         : TextLayers::of(doc);
    // Layers that already exist also get an empty list, which removes their old marks.
    if (layers)
        layers->setMarks(_ranges, current, mark, currentMark, currentText);
    // Moved ranges or new colours alone emit nothing, since count and current still read the same.
    const bool changed = current != _current || int(_ranges.size()) != _drawnCount;
    _current = current;
    _drawnCount = int(_ranges.size());
    if (changed)
        emit marksChanged();
}
