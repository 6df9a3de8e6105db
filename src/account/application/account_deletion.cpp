/*
 * Runs account deletion as a coroutine: the kernel call first, then the sign-out, with busy raised
 * around both.
 */
#include "account/application/account_deletion.h"

#include "account/data/account_api.h"
#include "core/kernel_api/humanize_kernel_error.h"

#include <exception>

AccountDeletion::AccountDeletion(AccountApi& api, SignOut signOut, LocalizationsProvider l10n, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _signOut(std::move(signOut))
    , _l10n(std::move(l10n))
{
}

QCoro::Task<std::optional<QString>> AccountDeletion::run()
{
    _busy = true;
    emit busyChanged();
    std::optional<QString> failure;
    try {
        co_await _api.deleteAccount();
        if (_signOut)
            co_await _signOut();
    } catch (const std::exception& e) {
        failure = humanizeKernelError(e, _l10n ? _l10n() : nullptr);
    }
    _busy = false;
    emit busyChanged();
    co_return failure;
}

void AccountDeletion::requestDelete()
{
    // A second request during a deletion is dropped without a signal.
    if (_busy)
        return;
    // The lambda captures nothing: a coroutine keeps its parameters, but captures would die with
    // the temporary lambda at the first suspension.
    [](AccountDeletion* self) -> QCoro::Task<void> {
        const std::optional<QString> failure = co_await self->run();
        if (failure)
            emit self->failed(*failure);
    }(this);
}
