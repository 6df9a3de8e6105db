/*
 * Fetches token usage and prepares the values each usage card draws. load replaces the stored
 * usage only after a complete reply; card then picks a period, a language and the current time and
 * leaves the rest to cardFor.
 */
#include "account/application/usage_controller.h"

#include "account/data/account_api.h"
#include "account/domain/usage_text.h"
#include "core/kernel_api/humanize_kernel_error.h"

#include <exception>

UsageController::UsageController(AccountApi& api, LocalizationsProvider l10n, Clock now, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _l10n(std::move(l10n))
    , _now(std::move(now))
{
}

QCoro::Task<void> UsageController::load()
{
    _loading = true;
    emit loadingChanged();
    _setError(std::nullopt);
    try {
        Usage next = co_await _api.getUsage();
        _usage = std::move(next);
        // Sent after each successful load, even when the numbers are the same.
        emit usageChanged();
    } catch (const std::exception& e) {
        _setError(humanizeKernelError(e, _l10n ? _l10n() : nullptr));
    }
    _loading = false;
    emit loadingChanged();
}

void UsageController::requestLoad()
{
    [](UsageController* self) -> QCoro::Task<void> { co_await self->load(); }(this);
}

QVariantMap UsageController::cardFor(const UsageBucket& bucket, const QDateTime& now, const AppLocalizations* l10n)
{
    QVariantMap card;
    card[QStringLiteral("usedText")] = UsageText::_fmt(bucket.used);
    card[QStringLiteral("unitText")] = UsageText::unitText(bucket.limit);
    card[QStringLiteral("hasBar")] = bucket.hasBar();
    card[QStringLiteral("fraction")] = bucket.fraction();
    // hasBar comes first because it guarantees a limit to divide by. 950 of 1000 gives 0.95 and is
    // danger; 900 of 1000 is exactly 0.9 and is not.
    card[QStringLiteral("danger")] = bucket.hasBar() && double(bucket.used) / double(*bucket.limit) > 0.9;
    card[QStringLiteral("resetText")] = UsageText::_resetText(bucket.resetAt, now, l10n);
    return card;
}

QVariantMap UsageController::card(const QString& period, bool zh) const
{
    // Before the first successful load the view gets an empty map.
    if (!_usage)
        return {};
    // Anything other than "month" selects the day.
    const UsageBucket& bucket = period == QLatin1String("month") ? _usage->month : _usage->day;
    const AppLocalizations& l10n = zh ? AppLocalizations::chinese() : AppLocalizations::english();
    return cardFor(bucket, _now ? _now() : QDateTime::currentDateTime(), &l10n);
}

void UsageController::_setError(std::optional<QString> error)
{
    if (_error == error)
        return;
    _error = std::move(error);
    emit errorChanged();
}
