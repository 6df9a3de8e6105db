/*
 * Presents conversations as a flat list model and updates it step by step instead of resetting it.
 * Each change to the rows sits between the begin and end calls Qt requires, so attached views can
 * follow along. The roles map one to one onto the fields of a summary, apart from the time label,
 * which is computed on reading.
 */
#include "sessions/application/session_list_model.h"

#include "sessions/domain/session_time_label.h"

#include <QSet>

namespace {

// An unset value becomes an invalid QVariant, which QML sees as undefined, so it stays distinct
// from an empty text.
QVariant optionalValue(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

SessionListModel::SessionListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int SessionListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : count();
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SessionSummary& s = _items[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case SessionIdRole:
        return s.sessionId;
    case TitleRole:
        return optionalValue(s.title);
    case FirstPromptRole:
        return optionalValue(s.firstPrompt);
    case LastSeenAtRole:
        return s.lastSeenAt;
    case CreatedAtRole:
        return s.createdAt;
    case MessageCountRole:
        return s.messageCount;
    case ChannelRole:
        return optionalValue(s.channel);
    case PinnedRole:
        return s.pinned;
    case TimeLabelRole:
        // Computed at each read and not stored, so it follows lastSeenAt without extra
        // bookkeeping.
        return sessionTimeLabel(s.lastSeenAt);
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionListModel::roleNames() const
{
    return {
        { SessionIdRole, "sessionId" },
        { TitleRole, "title" },
        { FirstPromptRole, "firstPrompt" },
        { LastSeenAtRole, "lastSeenAt" },
        { CreatedAtRole, "createdAt" },
        { MessageCountRole, "messageCount" },
        { ChannelRole, "channel" },
        { PinnedRole, "pinned" },
        { TimeLabelRole, "timeLabel" },
    };
}

// For example, rows A, B, C with the target C, A, D: B is removed, C moves from row 1 to row 0, A
// already fits, and D is inserted at row 2. The count is 3 before and after, so countChanged stays
// silent.
void SessionListModel::setAll(std::vector<SessionSummary> next)
{
    const int before = count();

    // 1. Rows whose conversation is gone, from the back so indexes stay valid.
    QSet<QString> wanted;
    for (const SessionSummary& s : next)
        wanted.insert(s.sessionId);
    for (int row = count() - 1; row >= 0; --row) {
        if (wanted.contains(_items[static_cast<size_t>(row)].sessionId))
            continue;
        beginRemoveRows({}, row, row);
        _items.erase(_items.begin() + row);
        endRemoveRows();
    }

    // 2. Walk the target order: keep, move up, or insert each row.
    for (int row = 0; row < static_cast<int>(next.size()); ++row) {
        const SessionSummary& target = next[static_cast<size_t>(row)];
        int found = -1;
        // Rows above this one are already final, so the search starts here; that also means a
        // match can only move up. An id repeated in the target finds no second match and is
        // inserted as a new row.
        for (int j = row; j < count(); ++j) {
            if (_items[static_cast<size_t>(j)].sessionId == target.sessionId) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows({}, row, row);
            _items.insert(_items.begin() + row, target);
            endInsertRows();
            continue;
        }
        if (found != row) {
            // Qt takes the destination as the row to insert before, which for an upward move is
            // simply the final index.
            beginMoveRows({}, found, found, {}, row);
            SessionSummary moved = std::move(_items[static_cast<size_t>(found)]);
            _items.erase(_items.begin() + found);
            _items.insert(_items.begin() + row, std::move(moved));
            endMoveRows();
        }
        // Only rows whose content differs are reported, so unchanged delegates are left alone.
        if (!(_items[static_cast<size_t>(row)] == target)) {
            _items[static_cast<size_t>(row)] = target;
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed);
        }
    }

    // 3. Leftovers (a repeated id that the new list holds fewer times).
    if (count() > static_cast<int>(next.size())) {
        // With A, A on screen and a target of A, both rows survive the first step and the second
        // one goes here.
        beginRemoveRows({}, static_cast<int>(next.size()), count() - 1);
        _items.resize(next.size());
        endRemoveRows();
    }

    if (count() != before)
        emit countChanged();
}
