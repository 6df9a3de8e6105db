#pragma once

#include "sessions/domain/session_summary.h"

#include <QAbstractListModel>
#include <vector>

// The loaded conversations for the list view. setAll() turns the current rows
// into the given ones with the fewest row signals it can (removals, moves,
// insertions, changed rows), so a view keeps its place and its delegates.
class SessionListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        SessionIdRole = Qt::UserRole + 1,
        TitleRole,
        FirstPromptRole,
        LastSeenAtRole,
        CreatedAtRole,
        MessageCountRole,
        ChannelRole,
        PinnedRole,
        TimeLabelRole, // the time column, "M/d HH:mm" in local time
    };

    explicit SessionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_items.size()); }
    const std::vector<SessionSummary>& items() const { return _items; }
    void setAll(std::vector<SessionSummary> next);

signals:
    void countChanged();

private:
    std::vector<SessionSummary> _items;
};
