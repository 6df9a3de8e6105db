#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

#include "chat/application/display_item_list_model.h"
#include "core/text/growing_text.h"

// Find in the open conversation. Counts the query's occurrences in the text of
// every loaded entry (answers, the user's messages, reasoning, verification, tool
// names and results) as case- and accent-insensitive matches, and numbers them
// from the newest: match 1 sits nearest the bottom, next() goes further back.
// When nothing loaded matches, searchOlder() asks for older pages one by one
// until a match turns up, a page brings nothing new or no load starts (the start).
class ConversationFinder : public QObject {
    Q_OBJECT
    Q_PROPERTY(DisplayItemListModel* model READ model WRITE setModel NOTIFY modelChanged)
    // The streaming answer's text, which grows without changing its row: its deltas
    // count again, at most every `liveRecountMs` (a count walks the whole conversation).
    Q_PROPERTY(GrowingText* liveText READ liveText WRITE setLiveText NOTIFY liveTextChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    // 1-based; 0 without matches.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    // The display row and row key of the current match; -1 and "" without one.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentChanged)
    Q_PROPERTY(QString currentKey READ currentKey NOTIFY currentChanged)
    // The id of the entry that holds the current match.
    Q_PROPERTY(QString currentMessageId READ currentMessageId NOTIFY currentChanged)
    // Which of that entry's occurrences it is, from the start of its drawn text (0-based).
    Q_PROPERTY(int currentOccurrence READ currentOccurrence NOTIFY currentChanged)
    // Grows with every recount: bindings over rowMatches() read it to follow.
    Q_PROPERTY(int revision READ revision NOTIFY resultsChanged)
    // Told by the view: whether an older page is on its way.
    Q_PROPERTY(bool loadingOlder READ loadingOlder WRITE setLoadingOlder NOTIFY loadingOlderChanged)
    Q_PROPERTY(bool searchingOlder READ searchingOlder NOTIFY olderStateChanged)
    Q_PROPERTY(bool reachedStart READ reachedStart NOTIFY olderStateChanged)
    // "Search older messages" makes sense: a query, no match, history maybe left.
    Q_PROPERTY(bool offerOlder READ offerOlder NOTIFY olderStateChanged)
public:
    static constexpr int liveRecountMs = 100;

    explicit ConversationFinder(QObject* parent = nullptr);

    DisplayItemListModel* model() const { return _model; }
    void setModel(DisplayItemListModel* model);
    GrowingText* liveText() const { return _liveText; }
    void setLiveText(GrowingText* text);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    int count() const { return int(_matches.size()); }
    int current() const { return _current + 1; }
    int currentRow() const;
    QString currentKey() const;
    QString currentMessageId() const;
    int currentOccurrence() const;
    int revision() const { return _revision; }
    bool loadingOlder() const { return _loadingOlder; }
    void setLoadingOlder(bool value);
    bool searchingOlder() const { return _searchingOlder; }
    bool reachedStart() const { return _reachedStart; }
    bool offerOlder() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void searchOlder();
    // Matches in the row with this key (0 when none).
    Q_INVOKABLE int rowMatches(const QString& key) const;

signals:
    void liveTextChanged();
    void modelChanged();
    void queryChanged();
    void resultsChanged();
    void currentChanged();
    void loadingOlderChanged();
    void olderStateChanged();
    // The view loads the next older page of the transcript.
    void loadOlderRequested();

private:
    struct Match {
        int row;
        QString key;
        QString messageId;
        int occurrence; // within its entry, from the entry's start
        int drawnOccurrence; // the same, without the tool name that is not drawn with the text
    };
    void _recount();
    void _setCurrent(int index);
    void _afterOlderPage();
    // Asks for the next older page; a request that starts no load means the start is in.
    void _requestOlder();

    QPointer<DisplayItemListModel> _model;
    QPointer<GrowingText> _liveText;
    QTimer _liveRecount;
    QString _query;
    std::vector<Match> _matches;
    int _current = -1;
    int _revision = 0;
    bool _loadingOlder = false;
    bool _searchingOlder = false;
    bool _reachedStart = false;
    int _rowsBeforeOlder = 0;
    bool _olderStarted = false;
};
