/*
 * Runs the admin page's operations against the API and turns their outcome into observable state.
 * A view calls a request method, which starts a coroutine that awaits the matching task and then
 * emits the finished signal. Creating, changing a role and deleting reload the whole list after
 * success instead of patching it. Exceptions derived from std::exception are caught in the tasks
 * and become the shared error text.
 */
#include "admin/application/admin_controller.h"

#include "admin/data/admin_api.h"
#include "core/kernel_api/humanize_kernel_error.h"

AdminController::AdminController(AdminApi& api, LocalizationsProvider l10n, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _l10n(std::move(l10n))
    , _identities(new AdminIdentityListModel(this))
{
}

QCoro::Task<void> AdminController::load()
{
    _loading = true;
    emit loadingChanged();
    // Clearing first also lets the same failure notify again, because an unchanged error emits
    // nothing.
    _setError(std::nullopt);
    try {
        // The model is replaced only after the reply has been read, so a failed load leaves the
        // previous rows in place.
        _identities->setAll(sortedForAdmin(co_await _api.listIdentities()));
    } catch (const std::exception& e) {
        _fail(e);
    }
    _loading = false;
    emit loadingChanged();
}

QCoro::Task<std::optional<AdminIdentity>> AdminController::create(std::optional<QString> displayName, QString email,
    QString password, QString role)
{
    std::optional<AdminIdentity> created;
    try {
        created = co_await _api.createIdentity(displayName, email, password, role);
    } catch (const std::exception& e) {
        _fail(e);
        co_return std::nullopt;
    }
    // A failure of this reload does not undo the success: the new identity is still returned,
    // while the error holds the load's message.
    co_await load();
    co_return created;
}

QCoro::Task<bool> AdminController::resetPassword(QString id, QString password)
{
    try {
        co_await _api.resetPassword(id, password);
    } catch (const std::exception& e) {
        _fail(e);
        co_return false;
    }
    // No reload here, since the list carries nothing about passwords.
    co_return true;
}

QCoro::Task<bool> AdminController::setRole(QString id, QString role)
{
    try {
        co_await _api.setRole(id, role);
    } catch (const std::exception& e) {
        _fail(e);
        co_return false;
    }
    co_await load();
    co_return true;
}

QCoro::Task<bool> AdminController::deleteIdentity(QString id)
{
    try {
        co_await _api.deleteIdentity(id);
    } catch (const std::exception& e) {
        _fail(e);
        co_return false;
    }
    // Awaited before returning, so the list has been refreshed, or the reload has failed, by the
    // time the caller learns of the deletion.
    co_await load();
    co_return true;
}

void AdminController::requestLoad()
{
    // The lambda captures nothing and takes the controller as a parameter. Parameters are copied
    // into the coroutine frame, whereas captures would vanish with the temporary lambda at the
    // first suspension.
    [](AdminController* self) -> QCoro::Task<void> {
        co_await self->load();
        // The load task returns no result, so success is read from the error it leaves behind.
        emit self->finished(QStringLiteral("load"), !self->_error);
    }(this);
}

void AdminController::requestCreate(const QString& displayName, const QString& email, const QString& password,
    const QString& role)
{
    // An empty text field becomes "no name".
    const std::optional<QString> name = displayName.isEmpty() ? std::nullopt : std::optional<QString>(displayName);
    [](AdminController* self, std::optional<QString> name, QString email, QString password, QString role) -> QCoro::Task<void> {
        const auto created = co_await self->create(name, email, password, role);
        emit self->finished(QStringLiteral("create"), created.has_value());
    }(this, name, email, password, role);
}

void AdminController::requestResetPassword(const QString& id, const QString& password)
{
    // The strings are taken by value because the caller's references may be gone once the
    // coroutine resumes.
    [](AdminController* self, QString id, QString password) -> QCoro::Task<void> {
        const bool ok = co_await self->resetPassword(id, password);
        emit self->finished(QStringLiteral("reset"), ok);
    }(this, id, password);
}

void AdminController::requestSetRole(const QString& id, const QString& role)
{
    [](AdminController* self, QString id, QString role) -> QCoro::Task<void> {
        const bool ok = co_await self->setRole(id, role);
        emit self->finished(QStringLiteral("role"), ok);
    }(this, id, role);
}

void AdminController::requestDeleteIdentity(const QString& id)
{
    [](AdminController* self, QString id) -> QCoro::Task<void> {
        const bool ok = co_await self->deleteIdentity(id);
        emit self->finished(QStringLiteral("delete"), ok);
    }(this, id);
}

void AdminController::clearError() { _setError(std::nullopt); }

void AdminController::_fail(const std::exception& e)
{
    // Without a provider the humanizer receives a null localization. Otherwise the provider is
    // asked at each failure, not once at construction.
    _setError(humanizeKernelError(e, _l10n ? _l10n() : nullptr));
}

void AdminController::_setError(std::optional<QString> error)
{
    if (_error == error)
        return;
    _error = std::move(error);
    emit errorChanged();
}
