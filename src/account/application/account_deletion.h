#pragma once

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AccountApi;

// Deletes the account on the kernel and then signs this device out. A failure
// leaves the user signed in and comes back as the user's sentence.
class AccountDeletion : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using SignOut = std::function<QCoro::Task<void>()>;

    AccountDeletion(AccountApi& api, SignOut signOut, LocalizationsProvider l10n = &currentLocalizations,
        QObject* parent = nullptr);

    bool busy() const { return _busy; }

    // Nothing on success, otherwise the sentence to show.
    QCoro::Task<std::optional<QString>> run();
    // For the views: `failed` carries the sentence.
    Q_INVOKABLE void requestDelete();

signals:
    void busyChanged();
    void failed(const QString& message);

private:
    AccountApi& _api;
    SignOut _signOut;
    LocalizationsProvider _l10n;
    bool _busy = false;
};
