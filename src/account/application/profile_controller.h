#pragma once

#include "account/domain/identity_profile.h"
#include "core/registry/lifecycle.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class AccountApi;

// The user's own profile for the profile page. Failures end in `error`, never
// escape; the last profile stays between visits.
class ProfileController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
    Q_PROPERTY(QString email READ email NOTIFY profileChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY profileChanged)
    Q_PROPERTY(QString role READ role NOTIFY profileChanged)
    Q_PROPERTY(QString tenantSlug READ tenantSlug NOTIFY profileChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // Empty when there is none.
    Q_PROPERTY(QString error READ errorValue NOTIFY errorChanged)
public:
    explicit ProfileController(AccountApi& api, LocalizationsProvider l10n = &currentLocalizations,
        QObject* parent = nullptr);

    const std::optional<IdentityProfile>& profile() const { return _profile; }
    bool hasProfile() const { return _profile.has_value(); }
    QString email() const { return _profile ? _profile->email : QString(); }
    QString displayName() const { return _profile ? _profile->displayName.value_or(QString()) : QString(); }
    QString role() const { return _profile ? _profile->role : QString(); }
    QString tenantSlug() const { return _profile ? _profile->tenantSlug.value_or(QString()) : QString(); }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    const std::optional<QString>& error() const { return _error; }
    QString errorValue() const { return _error.value_or(QString()); }

    QCoro::Task<void> load();
    // The name goes out exactly as given; the page trims it.
    QCoro::Task<bool> updateDisplayName(QString name);

    // For the views: the same operations, with `loaded` / `saved` when they end.
    Q_INVOKABLE void requestLoad();
    Q_INVOKABLE void requestUpdateDisplayName(const QString& name);

signals:
    void profileChanged();
    void loadingChanged();
    void savingChanged();
    void errorChanged();
    void loaded();
    void saved(bool ok);

private:
    void _setProfile(std::optional<IdentityProfile> profile);
    void _setError(std::optional<QString> error);

    AccountApi& _api;
    LocalizationsProvider _l10n;
    std::optional<IdentityProfile> _profile;
    bool _loading = false;
    bool _saving = false;
    std::optional<QString> _error;
};
