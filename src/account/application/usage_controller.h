#pragma once

#include "account/domain/usage.h"
#include "core/registry/lifecycle.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class AccountApi;

// The user's token usage against the day and month quotas. A failed load keeps
// the last usage.
class UsageController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY usageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Empty when there is none.
    Q_PROPERTY(QString error READ errorValue NOTIFY errorChanged)
public:
    using Clock = std::function<QDateTime()>;

    explicit UsageController(AccountApi& api, LocalizationsProvider l10n = &currentLocalizations,
        Clock now = &QDateTime::currentDateTime, QObject* parent = nullptr);

    const std::optional<Usage>& usage() const { return _usage; }
    bool hasUsage() const { return _usage.has_value(); }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    QString errorValue() const { return _error.value_or(QString()); }

    QCoro::Task<void> load();
    Q_INVOKABLE void requestLoad();

    // What one card draws for "day" or "month": usedText, unitText, hasBar,
    // fraction, danger (the bar past nine tenths) and resetText, counted from now.
    Q_INVOKABLE QVariantMap card(const QString& period, bool zh) const;
    static QVariantMap cardFor(const UsageBucket& bucket, const QDateTime& now, const AppLocalizations* l10n);

signals:
    void usageChanged();
    void loadingChanged();
    void errorChanged();

private:
    void _setError(std::optional<QString> error);

    AccountApi& _api;
    LocalizationsProvider _l10n;
    Clock _now;
    std::optional<Usage> _usage;
    bool _loading = false;
    std::optional<QString> _error;
};
