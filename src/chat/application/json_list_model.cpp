/*
 * Serves a vector of JSON values to Qt views and turns a change into signals for just the rows it
 * touches. The key list given at construction fixes the roles: roleNames() numbers them from
 * ItemRole + 1 in list order, and data() undoes that arithmetic to find the key again.
 */
#include "chat/application/json_list_model.h"

#include "chat/application/json_variant.h"

JsonListModel::JsonListModel(QStringList keys, QObject* parent)
    : QAbstractListModel(parent)
    , _keys(std::move(keys))
{
}

int JsonListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant JsonListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Json& item = _rows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return toQ(item.dump());
    if (role == ItemRole)
        return jsonToVariant(item);
    // Inverse of the numbering in roleNames(): the first key has role ItemRole + 1 and so k = 0.
    // Roles outside the key list give an invalid QVariant.
    const int k = role - ItemRole - 1;
    if (k < 0 || k >= _keys.size())
        return {};
    const Json* member = json::member(item, _keys[k].toUtf8().constData());
    return member ? jsonToVariant(*member) : QVariant();
}

QHash<int, QByteArray> JsonListModel::roleNames() const
{
    QHash<int, QByteArray> roles { { ItemRole, "item" } };
    for (int k = 0; k < _keys.size(); ++k)
        roles.insert(ItemRole + 1 + k, _keys[k].toUtf8());
    return roles;
}

void JsonListModel::append(Json item)
{
    const int row = int(_rows.size());
    beginInsertRows({}, row, row);
    _rows.push_back(std::move(item));
    endInsertRows();
    emit countChanged();
}

void JsonListModel::replaceAt(int row, Json item)
{
    // An equal value sends no signal. row must be an existing index.
    if (_rows[size_t(row)] == item)
        return;
    _rows[size_t(row)] = std::move(item);
    emit dataChanged(index(row), index(row));
}

void JsonListModel::assign(std::vector<Json> items)
{
    const size_t oldCount = _rows.size();
    const size_t common = std::min(oldCount, items.size());
    int first = -1;
    // Runs one step past the shared rows so that changes reaching the last of them are still
    // signalled. Old A B C D against new A X Y D gives one dataChanged for rows 1 to 2.
    for (size_t i = 0; i <= common; ++i) {
        const bool changed = i < common && _rows[i] != items[i];
        if (changed) {
            _rows[i] = std::move(items[i]);
            if (first < 0)
                first = int(i);
        } else if (first >= 0) {
            emit dataChanged(index(first), index(int(i) - 1));
            first = -1;
        }
    }
    if (items.size() > oldCount) {
        // Only entries below common were moved from above, so the tail inserted here is still
        // intact.
        beginInsertRows({}, int(oldCount), int(items.size()) - 1);
        _rows.insert(_rows.end(), std::make_move_iterator(items.begin() + long(oldCount)),
            std::make_move_iterator(items.end()));
        endInsertRows();
    } else if (items.size() < oldCount) {
        beginRemoveRows({}, int(items.size()), int(oldCount) - 1);
        _rows.erase(_rows.begin() + long(items.size()), _rows.end());
        endRemoveRows();
    }
    if (_rows.size() != oldCount)
        emit countChanged();
}
