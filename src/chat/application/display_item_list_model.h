#pragma once

#include "chat/domain/chat_list_item.h"

#include <QAbstractListModel>
#include <vector>

// The rows the message list draws. setItems() takes the complete new rows (from
// groupForDisplay) and applies only the difference, matched by key: rows whose
// key is gone are removed, new keys are inserted, and rows that kept their key
// are redrawn only when one of their entries changed. Views therefore keep the
// state of each row for as long as its key lives.
class DisplayItemListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        KindRole, // "message", "toolRun" or "working"
        MessageRole, // message rows: the message as a map; null otherwise
        MessagesRole, // tool runs and working folds: their messages as maps
        ExpandedHintRole,
        RunInitiallyExpandedRole,
        EntryCountRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const ChatListItem& at(int row) const { return _rows[size_t(row)].item; }
    std::vector<ChatListItem> items() const;
    QStringList keys() const;

    void setItems(std::vector<ChatListItem> next);

signals:
    void countChanged();

private:
    struct Row {
        ChatListItem item;
        std::vector<quint64> revisions; // rowRevision() of item's entries as last signalled
    };
    static Row _makeRow(ChatListItem item);
    static bool _sameContent(const Row& row, const ChatListItem& next);

    void _removeRange(int first, int last);
    void _reconcileMiddle(std::vector<ChatListItem>& next, size_t from, size_t oldEnd, size_t nextEnd);

    std::vector<Row> _rows;
};
