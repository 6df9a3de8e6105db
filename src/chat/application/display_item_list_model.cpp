/*
 * Serves a flat list of chat rows to views and brings it to a new list in two passes. setItems()
 * first skips the equal keys at both ends and lets _reconcileMiddle() insert and remove rows until
 * the keys match, then compares contents row by row and signals the changed ones. Contents are
 * judged by the message revisions that _makeRow() stored in each Row, since a message can change
 * behind the same pointer.
 */
#include "chat/application/display_item_list_model.h"

#include "chat/application/message_list_model.h"

#include <QHash>
#include <QVariantList>

namespace {

QString kindName(ChatListItem::Kind kind)
{
    switch (kind) {
    case ChatListItem::Kind::message: return QStringLiteral("message");
    case ChatListItem::Kind::toolRun: return QStringLiteral("toolRun");
    case ChatListItem::Kind::working: return QStringLiteral("working");
    }
    return {};
}

} // namespace

int DisplayItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant DisplayItemListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatListItem& item = _rows[size_t(index.row())].item;
    switch (role) {
    case Qt::DisplayRole:
    case KeyRole: return item.key;
    case KindRole: return kindName(item.kind());
    case MessageRole: return item.message ? QVariant(chatMessageToVariant(*item.message)) : QVariant();
    case MessagesRole: {
        QVariantList list;
        if (item.kind() != ChatListItem::Kind::message) {
            const int n = item.entryCount();
            list.reserve(n);
            for (int i = 0; i < n; ++i)
                list << chatMessageToVariant(*item.entryAt(i));
        }
        return list;
    }
    case ExpandedHintRole: return item.expandedHint;
    case RunInitiallyExpandedRole: return item.runInitiallyExpanded;
    case EntryCountRole: return item.entryCount();
    default: return {};
    }
}

QHash<int, QByteArray> DisplayItemListModel::roleNames() const
{
    return {
        { KeyRole, "key" },
        { KindRole, "kind" },
        { MessageRole, "message" },
        { MessagesRole, "messages" },
        { ExpandedHintRole, "expandedHint" },
        { RunInitiallyExpandedRole, "runInitiallyExpanded" },
        { EntryCountRole, "entryCount" },
    };
}

std::vector<ChatListItem> DisplayItemListModel::items() const
{
    std::vector<ChatListItem> out;
    out.reserve(_rows.size());
    for (const Row& row : _rows)
        out.push_back(row.item);
    return out;
}

QStringList DisplayItemListModel::keys() const
{
    QStringList out;
    out.reserve(qsizetype(_rows.size()));
    for (const Row& row : _rows)
        out << row.item.key;
    return out;
}

DisplayItemListModel::Row DisplayItemListModel::_makeRow(ChatListItem item)
{
    Row row;
    const int n = item.entryCount();
    row.revisions.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        row.revisions.push_back(item.entryAt(i)->rowRevision());
    // The move comes last because the loop above still reads the entries from item.
    row.item = std::move(item);
    return row;
}

bool DisplayItemListModel::_sameContent(const Row& row, const ChatListItem& next)
{
    const ChatListItem& cur = row.item;
    if (cur.expandedHint != next.expandedHint || cur.runInitiallyExpanded != next.runInitiallyExpanded
        || cur.kind() != next.kind())
        return false;
    const int n = next.entryCount();
    if (cur.entryCount() != n)
        return false;
    // An entry edited in place keeps its pointer, so the pointer alone would miss the edit; the
    // revision stored with the row differs from the current one and reveals it.
    for (int i = 0; i < n; ++i) {
        const ChatMessagePtr& entry = next.entryAt(i);
        if (cur.entryAt(i) != entry || row.revisions[size_t(i)] != entry->rowRevision())
            return false;
    }
    return true;
}

// Both ends are included, as beginRemoveRows() expects, while erase() stops before its end, hence
// the + 1.
void DisplayItemListModel::_removeRange(int first, int last)
{
    beginRemoveRows({}, first, last);
    _rows.erase(_rows.begin() + first, _rows.begin() + last + 1);
    endRemoveRows();
}

// Brings the rows [from, oldEnd) to the keys of next[from, nextEnd), keeping
// every row whose key survives.
void DisplayItemListModel::_reconcileMiddle(std::vector<ChatListItem>& next, size_t from, size_t oldEnd, size_t nextEnd)
{
    QHash<QString, int> wanted;
    for (size_t j = from; j < nextEnd; ++j)
        ++wanted[next[j].key];

    // Rows whose key no longer appears go first, in contiguous blocks from the end.
    QHash<QString, int> kept;
    // Going backwards keeps the indexes below i valid after a removal. kept counts the surviving
    // rows of each key, so a key that occurs twice counts as 2.
    for (size_t i = oldEnd; i > from;) {
        size_t last = i - 1;
        if (wanted.contains(_rows[last].item.key)) {
            ++kept[_rows[last].item.key];
            --i;
            continue;
        }
        size_t first = last;
        while (first > from && !wanted.contains(_rows[first - 1].item.key))
            --first;
        _removeRange(int(first), int(last));
        oldEnd -= last - first + 1;
        i = first;
    }

    // Walk both lists: matching keys stay, new keys are inserted in runs, and a
    // surviving row met out of order is dropped so that it comes back in place.
    size_t i = from;
    size_t curEnd = oldEnd;
    size_t j = from;
    while (j < nextEnd) {
        if (i < curEnd && sameRowKey(_rows[i].item.key, next[j].key)) {
            --kept[next[j].key];
            ++i;
            ++j;
            continue;
        }
        // A kept count of 0 means no row from i on has this key, so it must be inserted. The run
        // extends over the following keys in the same position; once the old rows are used up, all
        // remaining keys go in together.
        if (kept.value(next[j].key) <= 0 || i >= curEnd) {
            size_t k = j + 1;
            while (k < nextEnd && kept.value(next[k].key) <= 0)
                ++k;
            if (i >= curEnd)
                k = nextEnd;
            beginInsertRows({}, int(i), int(i + (k - j)) - 1);
            std::vector<Row> made;
            made.reserve(k - j);
            // Copies the item instead of moving it, because setItems() reads next again when it
            // compares contents.
            for (size_t t = j; t < k; ++t)
                made.push_back(_makeRow(next[t]));
            _rows.insert(_rows.begin() + i, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
            endInsertRows();
            i += k - j;
            curEnd += k - j;
            j = k;
            continue;
        }
        // The wanted key sits further down, so this row gives way. From A B C to C A B, A and B
        // are dropped with their counts falling to 0, C matches, and A and B are then inserted
        // after it.
        --kept[_rows[i].item.key];
        _removeRange(int(i), int(i));
        --curEnd;
    }
    // Rows can be left over when a key occurs more often in the old list than in the new one.
    if (i < curEnd)
        _removeRange(int(i), int(curEnd) - 1);
}

void DisplayItemListModel::setItems(std::vector<ChatListItem> next)
{
    const size_t oldCount = _rows.size();
    size_t prefix = 0;
    while (prefix < oldCount && prefix < next.size() && sameRowKey(_rows[prefix].item.key, next[prefix].key))
        ++prefix;
    size_t suffix = 0;
    // The suffix stops where the prefix ended, so no row is counted twice: going from A to A A
    // gives prefix 1 and suffix 0, and one row is inserted.
    while (suffix < oldCount - prefix && suffix < next.size() - prefix
        && sameRowKey(_rows[oldCount - 1 - suffix].item.key, next[next.size() - 1 - suffix].key))
        ++suffix;

    if (prefix + suffix < oldCount || prefix + suffix < next.size())
        _reconcileMiddle(next, prefix, oldCount - suffix, next.size() - suffix);

    // Same keys in the same order now; redraw only rows whose entries changed.
    int first = -1;
    const int n = int(_rows.size());
    // Runs one step past the last row so that a changed block reaching the end is signalled too:
    // with 4 rows and changes in 2 and 3, the step r = 4 emits 2 to 3.
    for (int r = 0; r <= n; ++r) {
        bool changed = false;
        if (r < n && !_sameContent(_rows[size_t(r)], next[size_t(r)])) {
            _rows[size_t(r)] = _makeRow(std::move(next[size_t(r)]));
            changed = true;
        } else if (r < n) {
            // The stored revisions stay valid here, as _sameContent() has just found them equal.
            _rows[size_t(r)].item = std::move(next[size_t(r)]);
        }
        if (changed && first < 0)
            first = r;
        if (!changed && first >= 0) {
            emit dataChanged(index(first), index(r - 1));
            first = -1;
        }
    }
    if (int(oldCount) != n)
        emit countChanged();
}
