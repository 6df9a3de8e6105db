#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <vector>

#include "sessions/application/session_list_model.h"

// The quick switcher's rows: the loaded conversations whose title holds every
// term of the query, best first; on equal scores pinned ones come first, then
// the list's own order. An empty query keeps the list as it is.
class QuickSwitcherModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(SessionListModel* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Shown for a conversation without title or first prompt.
    Q_PROPERTY(QString untitledText READ untitledText WRITE setUntitledText NOTIFY untitledTextChanged)
    Q_PROPERTY(QString wechatTitle READ wechatTitle WRITE setWechatTitle NOTIFY wechatTitleChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { SessionIdRole = Qt::UserRole + 1, TitleRole, PinnedRole };

    explicit QuickSwitcherModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    SessionListModel* source() const { return _source; }
    void setSource(SessionListModel* source);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    QString untitledText() const { return _untitled; }
    void setUntitledText(const QString& text);
    QString wechatTitle() const { return _wechat; }
    void setWechatTitle(const QString& text);
    int count() const { return int(_rows.size()); }

    // The id of a row, "" out of range.
    Q_INVOKABLE QString sessionIdAt(int row) const;

signals:
    void sourceChanged();
    void queryChanged();
    void untitledTextChanged();
    void wechatTitleChanged();
    void countChanged();

private:
    struct Row {
        QString sessionId;
        QString title;
        bool pinned;
    };
    void _rebuild();

    QPointer<SessionListModel> _source;
    QString _query;
    QString _untitled;
    QString _wechat;
    std::vector<Row> _rows;
};
