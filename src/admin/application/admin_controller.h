#pragma once

#include "admin/application/admin_identity_list_model.h"
#include "admin/domain/admin_identity.h"
#include "core/registry/lifecycle.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

class AdminApi;

// The tenant's identities and the last failure for the admin page. Only a load
// clears the error; every failure ends in it and never escapes.
class AdminController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(AdminIdentityListModel* identities READ identitiesModel CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Empty when there is none.
    Q_PROPERTY(QString error READ errorValue NOTIFY errorChanged)
public:
    explicit AdminController(AdminApi& api, LocalizationsProvider l10n = &currentLocalizations, QObject* parent = nullptr);

    AdminIdentityListModel* identitiesModel() const { return _identities; }
    const std::vector<AdminIdentity>& identities() const { return _identities->items(); }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    QString errorValue() const { return _error.value_or(QString()); }

    QCoro::Task<void> load();
    // The new identity, or nothing on failure.
    QCoro::Task<std::optional<AdminIdentity>> create(std::optional<QString> displayName, QString email, QString password,
        QString role);
    QCoro::Task<bool> resetPassword(QString id, QString password);
    QCoro::Task<bool> setRole(QString id, QString role);
    QCoro::Task<bool> deleteIdentity(QString id);

    // For the views: each ends with `finished(operation, ok)`.
    Q_INVOKABLE void requestLoad();
    Q_INVOKABLE void requestCreate(const QString& displayName, const QString& email, const QString& password,
        const QString& role);
    Q_INVOKABLE void requestResetPassword(const QString& id, const QString& password);
    Q_INVOKABLE void requestSetRole(const QString& id, const QString& role);
    Q_INVOKABLE void requestDeleteIdentity(const QString& id);
    Q_INVOKABLE void clearError();

signals:
    void loadingChanged();
    void errorChanged();
    void finished(const QString& operation, bool ok);

private:
    void _fail(const std::exception& e);
    void _setError(std::optional<QString> error);

    AdminApi& _api;
    LocalizationsProvider _l10n;
    AdminIdentityListModel* _identities;
    bool _loading = false;
    std::optional<QString> _error;
};
