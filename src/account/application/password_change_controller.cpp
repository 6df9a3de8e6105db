/*
 * Sends a password change to the kernel, signs out when it succeeds and turns failures into text
 * for the view. requestSubmit starts submit and reports its result through a signal, while
 * submitting and error change along the way.
 */
#include "account/application/password_change_controller.h"

#include "account/data/account_api.h"
#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_exception.h"

PasswordChangeController::PasswordChangeController(AccountApi& api, SignOut signOut, LocalizationsProvider l10n,
    QObject* parent)
    : QObject(parent)
    , _api(api)
    , _signOut(std::move(signOut))
    , _l10n(std::move(l10n))
{
}

QString PasswordChangeController::_humanize(const std::exception& failure, const AppLocalizations* l10n)
{
    // Other exception types, and kernel errors without an envelope, fall through to the general
    // wording.
    if (auto* e = dynamic_cast<const KernelApiException*>(&failure); e && e->envelope()) {
        const QString& code = e->envelope()->code;
        if (code == QLatin1String("password_mismatch"))
            return pickText(l10n, QStringLiteral("Current password is incorrect"), QStringLiteral("当前密码不正确"));
        if (code == QLatin1String("weak_password"))
            return pickText(l10n, QStringLiteral("Password does not meet policy"), QStringLiteral("密码不符合安全要求"));
    }
    return humanizeKernelError(failure, l10n);
}

// The passwords are taken by value because the coroutine outlives the caller's strings once it
// suspends.
QCoro::Task<bool> PasswordChangeController::submit(QString current, QString next)
{
    _submitting = true;
    emit submittingChanged();
    _setError(std::nullopt);
    bool ok = false;
    try {
        co_await _api.changePassword(current, next);
        if (_signOut)
            co_await _signOut();
        // Reached only after the sign-out has finished too; an exception from either step leaves
        // ok false.
        ok = true;
    } catch (const std::exception& e) {
        _setError(_humanize(e, _l10n ? _l10n() : nullptr));
    }
    _submitting = false;
    emit submittingChanged();
    co_return ok;
}

void PasswordChangeController::requestSubmit(const QString& current, const QString& next)
{
    [](PasswordChangeController* self, QString current, QString next) -> QCoro::Task<void> {
        const bool ok = co_await self->submit(current, next);
        emit self->submitted(ok);
    }(this, current, next);
}

void PasswordChangeController::_setError(std::optional<QString> error)
{
    // Views are notified only of a real change, so clearing an empty error stays silent.
    if (_error == error)
        return;
    _error = std::move(error);
    emit errorChanged();
}
