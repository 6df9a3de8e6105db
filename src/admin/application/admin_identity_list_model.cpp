/*
 * Exposes a vector of identities to QML as a flat, read-only list. The content changes only by
 * replacing the whole vector, and the views learn of it through a model reset. Sorting is left to
 * the caller.
 */
#include "admin/application/admin_identity_list_model.h"

AdminIdentityListModel::AdminIdentityListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int AdminIdentityListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has rows only under the invisible root; a valid parent is a row, which has no
    // children.
    return parent.isValid() ? 0 : count();
}

QVariant AdminIdentityListModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, out-of-range and nested indexes, so the unchecked vector access below stays
    // within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AdminIdentity& a = _items[size_t(index.row())];
    switch (role) {
    case IdRole:
        return a.id;
    case EmailRole:
        return a.email;
    case DisplayNameRole:
        return a.displayName.value_or(QString());
    case TitleRole:
        return a.displayName && !a.displayName->isEmpty() ? *a.displayName : a.email;
    case RoleRole:
        return a.role;
    case IsAdminRole:
        return a.isAdmin();
    case LastLoginAtRole:
        return a.lastLoginAt.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminIdentityListModel::roleNames() const
{
    // These are the names delegates use in QML; renaming one breaks its bindings without a C++
    // compile error.
    return {
        { IdRole, "identityId" },
        { EmailRole, "email" },
        { DisplayNameRole, "displayName" },
        { TitleRole, "title" },
        { RoleRole, "role" },
        { IsAdminRole, "isAdmin" },
        { LastLoginAtRole, "lastLoginAt" },
    };
}

void AdminIdentityListModel::setAll(std::vector<AdminIdentity> next)
{
    // Identical content causes no reset, which would make the views rebuild their delegates.
    if (next == _items)
        return;
    const int before = count();
    beginResetModel();
    _items = std::move(next);
    endResetModel();
    // Emitted after the reset has ended, so listeners see the new rows and the new count together.
    if (before != count())
        emit countChanged();
}
