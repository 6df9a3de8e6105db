/*
 * Keeps a filtered and ranked copy of a session list for display. Every input, be it the source,
 * the query or one of the two replacement titles, leads to _rebuild, which scores each session's
 * title and replaces all rows in one model reset. The setters return early on an unchanged value
 * and emit their signal after the rebuild, so handlers already see the new rows.
 */
#include "keys/application/quick_switcher_model.h"

#include "keys/domain/title_matcher.h"
#include "sessions/application/session_list_model.h"

#include <algorithm>

QuickSwitcherModel::QuickSwitcherModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int QuickSwitcherModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant QuickSwitcherModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case SessionIdRole: return row.sessionId;
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case PinnedRole: return row.pinned;
    }
    return {};
}

QHash<int, QByteArray> QuickSwitcherModel::roleNames() const
{
    return { { SessionIdRole, "sessionId" }, { TitleRole, "title" }, { PinnedRole, "pinned" } };
}

void QuickSwitcherModel::setSource(SessionListModel* source)
{
    if (_source == source)
        return;
    // Drops every connection from the old source to this model, so its later changes no longer
    // cause rebuilds.
    if (_source)
        disconnect(_source, nullptr, this, nullptr);
    _source = source;
    if (_source) {
        // Any change of the source rebuilds everything, since a new title or pin can move a row or
        // make it appear or vanish.
        const auto again = [this] { _rebuild(); };
        connect(_source, &QAbstractItemModel::modelReset, this, again);
        connect(_source, &QAbstractItemModel::rowsInserted, this, again);
        connect(_source, &QAbstractItemModel::rowsRemoved, this, again);
        connect(_source, &QAbstractItemModel::rowsMoved, this, again);
        connect(_source, &QAbstractItemModel::dataChanged, this, again);
    }
    _rebuild();
    emit sourceChanged();
}

void QuickSwitcherModel::setQuery(const QString& query)
{
    if (_query == query)
        return;
    _query = query;
    _rebuild();
    emit queryChanged();
}

void QuickSwitcherModel::setUntitledText(const QString& text)
{
    if (_untitled == text)
        return;
    _untitled = text;
    _rebuild();
    emit untitledTextChanged();
}

void QuickSwitcherModel::setWechatTitle(const QString& text)
{
    if (_wechat == text)
        return;
    _wechat = text;
    _rebuild();
    emit wechatTitleChanged();
}

QString QuickSwitcherModel::sessionIdAt(int row) const
{
    return row >= 0 && row < count() ? _rows[size_t(row)].sessionId : QString();
}

void QuickSwitcherModel::_rebuild()
{
    struct Scored {
        Row row;
        int score;
        int order;
    };
    std::vector<Scored> scored;
    if (_source) {
        const TitleMatcher matcher(_query);
        const auto& items = _source->items();
        for (size_t i = 0; i < items.size(); ++i) {
            const SessionSummary& s = items[i];
            // The same title the conversation list shows for the row.
            QString title;
            // The WeChat title, when set, wins over the session's own. Otherwise the first of
            // title and first prompt that is not just white space is used, trimmed, so a match at
            // the start is not missed because of leading spaces.
            if (s.isWechat() && !_wechat.isEmpty())
                title = _wechat;
            else if (s.title && !s.title->trimmed().isEmpty())
                title = s.title->trimmed();
            else if (s.firstPrompt && !s.firstPrompt->trimmed().isEmpty())
                title = s.firstPrompt->trimmed();
            else
                title = _untitled;
            // A negative score means a term is missing. An empty query scores 0 for each title, so
            // it keeps all sessions.
            const int score = matcher.score(title);
            if (score < 0)
                continue;
            scored.push_back({ { s.sessionId, title, s.pinned }, score, int(i) });
        }
    }
    // Without a query the list's own order stands.
    if (!TitleMatcher(_query).isEmpty())
        std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
            // For the query "plan", the title "Plan" scores 130, "Plan trip" 90 and "My plan" 60;
            // being pinned only decides between equal scores.
            if (a.score != b.score)
                return a.score > b.score;
            if (a.row.pinned != b.row.pinned)
                return a.row.pinned;
            return a.order < b.order;
        });
    // Taken before the reset, so that countChanged is emitted only when the number of rows
    // differs, not on a mere reordering.
    const int before = count();
    beginResetModel();
    _rows.clear();
    for (auto& s : scored)
        _rows.push_back(std::move(s.row));
    endResetModel();
    if (before != count())
        emit countChanged();
}
