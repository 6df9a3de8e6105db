/*
 * Finds the query in the loaded rows and keeps the matches as a list ordered from the newest, with
 * one index marking the current match. Model signals rebuild that list at once, while growing live
 * text does so through a short timer. When nothing matches, a loop asks the view for older pages
 * through a signal and moves on each time the view reports that loading has ended. The index is -1
 * or a valid position in the list, and the getters for the current match rely on that.
 */
#include "keys/application/conversation_finder.h"

#include "chat/application/display_item_list_model.h"
#include "keys/domain/title_matcher.h"

ConversationFinder::ConversationFinder(QObject* parent)
    : QObject(parent)
{
    _liveRecount.setSingleShot(true);
    _liveRecount.setInterval(liveRecountMs);
    connect(&_liveRecount, &QTimer::timeout, this, [this] {
        // The query may have been cleared while the timer ran.
        if (!_query.trimmed().isEmpty())
            _recount();
    });
}

void ConversationFinder::setModel(DisplayItemListModel* model)
{
    if (_model == model)
        return;
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    _model = model;
    if (_model) {
        const auto again = [this] { _recount(); };
        connect(_model, &QAbstractItemModel::modelReset, this, again);
        connect(_model, &QAbstractItemModel::rowsInserted, this, again);
        connect(_model, &QAbstractItemModel::rowsRemoved, this, again);
        connect(_model, &QAbstractItemModel::rowsMoved, this, again);
        connect(_model, &QAbstractItemModel::dataChanged, this, again);
    }
    // Another conversation: its history has not been searched yet.
    _reachedStart = false;
    _searchingOlder = false;
    _recount();
    emit olderStateChanged();
    emit modelChanged();
}

void ConversationFinder::setLiveText(GrowingText* text)
{
    if (_liveText == text)
        return;
    if (_liveText)
        disconnect(_liveText, nullptr, this, nullptr);
    _liveText = text;
    if (_liveText)
        connect(_liveText, &GrowingText::changed, this, [this] {
            // A running timer is left alone: restarting it on each delta would put the count off
            // for as long as text keeps streaming in.
            if (!_query.trimmed().isEmpty() && !_liveRecount.isActive())
                _liveRecount.start();
        });
    emit liveTextChanged();
}

void ConversationFinder::setQuery(const QString& query)
{
    if (_query == query)
        return;
    _query = query;
    // Gives up a search for the old query; a page still loading then ends without asking for
    // another. _reachedStart stays, since it describes the loaded history and not the query.
    _searchingOlder = false;
    // A new query starts again from the newest match.
    _current = -1;
    _recount();
    emit olderStateChanged();
    emit queryChanged();
}

int ConversationFinder::currentRow() const
{
    return _current >= 0 ? _matches[size_t(_current)].row : -1;
}

QString ConversationFinder::currentKey() const
{
    return _current >= 0 ? _matches[size_t(_current)].key : QString();
}

QString ConversationFinder::currentMessageId() const
{
    return _current >= 0 ? _matches[size_t(_current)].messageId : QString();
}

int ConversationFinder::currentOccurrence() const
{
    return _current >= 0 ? _matches[size_t(_current)].drawnOccurrence : 0;
}

void ConversationFinder::setLoadingOlder(bool value)
{
    if (_loadingOlder == value)
        return;
    _loadingOlder = value;
    if (value)
        _olderStarted = true;
    emit loadingOlderChanged();
    // The page's rows must be in the model before the view sets this to false, because the next
    // step judges the page by the row count.
    if (!value && _searchingOlder)
        _afterOlderPage();
}

bool ConversationFinder::offerOlder() const
{
    return !_query.trimmed().isEmpty() && _matches.empty() && !_reachedStart && !_searchingOlder;
}

void ConversationFinder::next()
{
    if (!_matches.empty())
        _setCurrent((_current + 1) % count());
}

void ConversationFinder::previous()
{
    // Adding the count keeps the remainder from going negative: from index 0 of 5, (0 - 1 + 5) % 5
    // = 4, the oldest match.
    if (!_matches.empty())
        _setCurrent((_current - 1 + count()) % count());
}

void ConversationFinder::searchOlder()
{
    if (!offerOlder() || !_model)
        return;
    _searchingOlder = true;
    _rowsBeforeOlder = _model->count();
    emit olderStateChanged();
    _requestOlder();
}

void ConversationFinder::_requestOlder()
{
    // A page already on its way (the list asks by itself near its top): its end goes on.
    if (_loadingOlder)
        return;
    // The view has to set loadingOlder to true while it handles the signal; a load reported later
    // would be taken for no load at all.
    _olderStarted = false;
    emit loadOlderRequested();
    // No load started: there is no older page to ask for.
    if (!_olderStarted && _searchingOlder) {
        _searchingOlder = false;
        _reachedStart = true;
        emit olderStateChanged();
    }
}

void ConversationFinder::_afterOlderPage()
{
    if (!_matches.empty()) {
        _searchingOlder = false;
    } else if (!_model || _model->count() <= _rowsBeforeOlder) {
        // The page brought nothing: the conversation's start is loaded.
        _searchingOlder = false;
        _reachedStart = true;
    } else {
        // Rows came but no match: with 50 rows before and 80 now, 80 becomes the mark the next
        // page must exceed.
        _rowsBeforeOlder = _model->count();
        _requestOlder();
        return;
    }
    emit olderStateChanged();
}

int ConversationFinder::rowMatches(const QString& key) const
{
    int n = 0;
    for (const Match& m : _matches)
        n += m.key == key ? 1 : 0;
    return n;
}

void ConversationFinder::_recount()
{
    const Match was = _current >= 0 ? _matches[size_t(_current)] : Match { -1, {}, {}, 0, 0 };
    const int wasFromNewest = _current;
    _matches.clear();
    const QString needle = foldForMatch(_query.trimmed());
    if (_model && !needle.isEmpty()) {
        for (int row = _model->count() - 1; row >= 0; --row) {
            const ChatListItem& item = _model->at(row);
            for (int e = item.entryCount() - 1; e >= 0; --e) {
                const ChatMessagePtr& m = item.entryAt(e);
                QString text = m->text;
                if (m->toolName)
                    text = *m->toolName + QLatin1Char('\n') + text;
                const QString hay = foldForMatch(text);
                // The tool name's own matches come first and are not drawn with the text.
                const qsizetype nameEnd = m->toolName ? foldForMatch(*m->toolName).size() : -1;
                std::vector<int> found;
                int inName = 0;
                // Steps by the needle's length, so matches never overlap: "aa" is found twice in
                // "aaaa". The needle is not empty here, so the loop always advances.
                for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.size())) {
                    found.push_back(int(found.size()));
                    inName += at < nameEnd ? 1 : 0;
                }
                // Pushed last to first to keep the newest-first order. For a tool named "grep"
                // with the text "grep grep", occurrences 2, 1, 0 get drawn numbers 1, 0, 0.
                for (auto it = found.rbegin(); it != found.rend(); ++it)
                    _matches.push_back({ row, item.key, m->id, *it, std::max(0, *it - inName) });
            }
        }
    }
    ++_revision;
    // Stay on the same match where it still exists; else on the same place in the order.
    int next = _matches.empty() ? -1 : 0;
    if (was.row >= 0 && !_matches.empty()) {
        // If the old match is gone, its index is clamped: index 4 with 3 matches left becomes 2.
        next = std::min(wasFromNewest, count() - 1);
        for (int i = 0; i < count(); ++i) {
            const Match& m = _matches[size_t(i)];
            // Compared by entry and occurrence, since newer matches shift the index and added rows
            // shift the row.
            if (m.messageId == was.messageId && m.occurrence == was.occurrence) {
                next = i;
                break;
            }
        }
    }
    if (_searchingOlder && !_matches.empty())
        next = 0;
    emit resultsChanged();
    // The same index can now stand for another row, and currentRow's readers must hear of that
    // too.
    const bool moved = next != _current || (next >= 0 && _matches[size_t(next)].row != was.row);
    _current = next;
    if (moved || next < 0)
        emit currentChanged();
    emit olderStateChanged();
}

void ConversationFinder::_setCurrent(int index)
{
    if (index == _current)
        return;
    _current = index;
    emit currentChanged();
}
