#pragma once

#include "core/json/json.h"

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

// A list of JSON objects (to-do items, tool runs) with one role per named key
// and "item" for the whole object. Changes signal only the rows they touch.
class JsonListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static constexpr int ItemRole = Qt::UserRole + 1;

    JsonListModel(QStringList keys, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const std::vector<Json>& list() const { return _rows; }
    const Json& at(int row) const { return _rows[size_t(row)]; }

    void append(Json item);
    void replaceAt(int row, Json item);
    // The whole content replaced; rows that did not change are not signalled.
    void assign(std::vector<Json> items);
    void clear() { assign({}); }

signals:
    void countChanged();

private:
    QStringList _keys;
    std::vector<Json> _rows;
};
