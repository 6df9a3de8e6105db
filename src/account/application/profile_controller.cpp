/*
 * Loads and renames the user's profile through AccountApi and publishes the result to the views.
 * Both operations raise their own flag, clear the old error, await the kernel and then store
 * either a profile or an error text. The request methods start them without waiting and signal
 * when they end.
 */
#include "account/application/profile_controller.h"

#include "account/data/account_api.h"
#include "core/kernel_api/humanize_kernel_error.h"

#include <exception>

ProfileController::ProfileController(AccountApi& api, LocalizationsProvider l10n, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _l10n(std::move(l10n))
{
}

QCoro::Task<void> ProfileController::load()
{
    _loading = true;
    emit loadingChanged();
    _setError(std::nullopt);
    try {
        // If the call throws, the assignment is never reached and the earlier profile stays.
        _setProfile(co_await _api.me());
    } catch (const std::exception& e) {
        _setError(humanizeKernelError(e, _l10n ? _l10n() : nullptr));
    }
    _loading = false;
    emit loadingChanged();
}

QCoro::Task<bool> ProfileController::updateDisplayName(QString name)
{
    _saving = true;
    emit savingChanged();
    _setError(std::nullopt);
    bool ok = false;
    try {
        // Stores the profile the kernel answered with, not the name that was typed.
        _setProfile(co_await _api.updateProfile(name));
        ok = true;
    } catch (const std::exception& e) {
        _setError(humanizeKernelError(e, _l10n ? _l10n() : nullptr));
    }
    _saving = false;
    emit savingChanged();
    co_return ok;
}

void ProfileController::requestLoad()
{
    [](ProfileController* self) -> QCoro::Task<void> {
        co_await self->load();
        // load turns exceptions into error, so this signal also follows a failed load.
        emit self->loaded();
    }(this);
}

void ProfileController::requestUpdateDisplayName(const QString& name)
{
    [](ProfileController* self, QString name) -> QCoro::Task<void> {
        const bool ok = co_await self->updateDisplayName(name);
        emit self->saved(ok);
    }(this, name);
}

void ProfileController::_setProfile(std::optional<IdentityProfile> profile)
{
    if (_profile == profile)
        return;
    _profile = std::move(profile);
    emit profileChanged();
}

void ProfileController::_setError(std::optional<QString> error)
{
    if (_error == error)
        return;
    _error = std::move(error);
    emit errorChanged();
}
