#pragma once

#include "admin/domain/admin_identity.h"

#include <QAbstractListModel>
#include <vector>

// The tenant's identities for the admin page, in the controller's order.
class AdminIdentityListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        EmailRole,
        DisplayNameRole,  // "" when there is none
        TitleRole,        // the display name when not empty, otherwise the e-mail
        RoleRole,
        IsAdminRole,
        LastLoginAtRole,  // "" when there is none
    };

    explicit AdminIdentityListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_items.size()); }
    const std::vector<AdminIdentity>& items() const { return _items; }
    void setAll(std::vector<AdminIdentity> next);

signals:
    void countChanged();

private:
    std::vector<AdminIdentity> _items;
};
