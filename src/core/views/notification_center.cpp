/*
 * A list model of short messages, each with its own single-shot timer. show() appends an item; the
 * timer, a caller's dismiss() or the limit per edge takes it out again through _removeRow, while
 * clear() resets the whole model. Timers and callers name an item by its id, because its row
 * shifts when an earlier one leaves. _removeRow does not announce the new count, so its callers
 * emit countChanged.
 */
#include "core/views/notification_center.h"

NotificationCenter& NotificationCenter::instance()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter(QObject* parent)
    : QAbstractListModel(parent)
{
}

NotificationCenter::~NotificationCenter() = default;

int NotificationCenter::show(
    const QString& text, const QString& kind, const QString& title, const QString& position, int durationMs)
{
    static const QStringList kinds = { QStringLiteral("info"), QStringLiteral("success"), QStringLiteral("warning"),
        QStringLiteral("error") };
    Item item;
    item.id = _nextId++;
    item.text = text;
    item.title = title;
    item.kind = kinds.contains(kind) ? kind : QStringLiteral("info");
    item.position = position == QLatin1String("top") ? QStringLiteral("top") : QStringLiteral("bottom");
    item.timer = new QTimer(this);
    item.timer->setSingleShot(true);
    const int id = item.id;
    connect(item.timer, &QTimer::timeout, this, [this, id] { dismiss(id); });
    // A duration of zero or less falls back to 4000 ms, so each item gets a running timer.
    item.timer->start(durationMs > 0 ? durationMs : kDefaultDurationMs);

    beginInsertRows({}, int(_items.size()), int(_items.size()));
    _items.push_back(std::move(item));
    endInsertRows();

    // Keep the stack short: the oldest of the same edge leaves first.
    int sameEdge = 0;
    // The new item is counted too: a fourth one at "top" removes the oldest at "top", and those at
    // "bottom" stay. One removal is enough, since each call adds one item.
    for (const Item& i : _items)
        sameEdge += i.position == _items.back().position ? 1 : 0;
    if (sameEdge > kMaxVisible) {
        for (int row = 0; row < int(_items.size()); ++row) {
            if (_items[row].position == _items.back().position) {
                _removeRow(row);
                break;
            }
        }
    }
    emit countChanged();
    return id;
}

void NotificationCenter::dismiss(int id)
{
    // An id that has already left the list is ignored, so dismissing twice does no harm.
    const int row = _rowOf(id);
    if (row < 0)
        return;
    _removeRow(row);
    emit countChanged();
}

void NotificationCenter::clear()
{
    if (_items.empty())
        return;
    beginResetModel();
    // A timer that still fires before its deletion finds no row for its id in dismiss().
    for (Item& item : _items)
        item.timer->deleteLater();
    _items.clear();
    endResetModel();
    emit countChanged();
}

int NotificationCenter::_rowOf(int id) const
{
    for (int row = 0; row < int(_items.size()); ++row)
        if (_items[row].id == id)
            return row;
    return -1;
}

void NotificationCenter::_removeRow(int row)
{
    beginRemoveRows({}, row, row);
    _items[row].timer->stop();
    _items[row].timer->deleteLater();
    // The erase has to stay between the begin and end calls, which keep attached views in step
    // with _items.
    _items.erase(_items.begin() + row);
    endRemoveRows();
}

int NotificationCenter::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant NotificationCenter::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Item& item = _items[index.row()];
    switch (role) {
    case IdRole:
        return item.id;
    case Qt::DisplayRole:
    case TextRole:
        return item.text;
    case TitleRole:
        return item.title;
    case KindRole:
        return item.kind;
    case PositionRole:
        return item.position;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationCenter::roleNames() const
{
    return { { IdRole, "notificationId" }, { TextRole, "text" }, { TitleRole, "title" }, { KindRole, "kind" },
        { PositionRole, "position" } };
}
