#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QTimer>
#include <vector>

// Transient notifications: short messages that appear at the top or the bottom of
// the window and go away by themselves. Anything may post one; the window's
// notification layer draws the list.
class NotificationCenter : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole, TitleRole, KindRole, PositionRole };
    Q_ENUM(Role)

    static constexpr int kDefaultDurationMs = 4000;
    // Older notifications give way when more than this many are visible.
    static constexpr int kMaxVisible = 3;

    // The process-wide center that the window's layer shows.
    static NotificationCenter& instance();

    explicit NotificationCenter(QObject* parent = nullptr);
    ~NotificationCenter() override;

    // kind: "info", "success", "warning" or "error" (others count as "info");
    // position: "top" or "bottom" (others count as "bottom"). Returns the id.
    Q_INVOKABLE int show(const QString& text, const QString& kind = QStringLiteral("info"),
        const QString& title = QString(), const QString& position = QStringLiteral("bottom"),
        int durationMs = kDefaultDurationMs);
    Q_INVOKABLE void dismiss(int id);
    Q_INVOKABLE void clear();

    int count() const { return int(_items.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Item {
        int id = 0;
        QString text;
        QString title;
        QString kind;
        QString position;
        QTimer* timer = nullptr; // owned by the center; deleted later, it may be the one firing
    };

    int _rowOf(int id) const;
    void _removeRow(int row);

    std::vector<Item> _items;
    int _nextId = 1;
};
