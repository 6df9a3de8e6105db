#pragma once

#include "core/registry/lifecycle.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class AccountApi;

// Changes the user's password and then signs this device out: the kernel ends
// every sign-in of the account with the old password.
class PasswordChangeController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    // Empty when there is none.
    Q_PROPERTY(QString error READ errorValue NOTIFY errorChanged)
public:
    using SignOut = std::function<QCoro::Task<void>()>;

    PasswordChangeController(AccountApi& api, SignOut signOut, LocalizationsProvider l10n = &currentLocalizations,
        QObject* parent = nullptr);

    bool submitting() const { return _submitting; }
    const std::optional<QString>& error() const { return _error; }
    QString errorValue() const { return _error.value_or(QString()); }

    // True when the password changed and this device signed out.
    QCoro::Task<bool> submit(QString current, QString next);
    Q_INVOKABLE void requestSubmit(const QString& current, const QString& next);

    // The user's sentence for a failed change: the kernel's two password codes get
    // their own words, everything else the general ones.
    static QString _humanize(const std::exception& failure, const AppLocalizations* l10n);

signals:
    void submittingChanged();
    void errorChanged();
    void submitted(bool ok);

private:
    void _setError(std::optional<QString> error);

    AccountApi& _api;
    SignOut _signOut;
    LocalizationsProvider _l10n;
    bool _submitting = false;
    std::optional<QString> _error;
};
