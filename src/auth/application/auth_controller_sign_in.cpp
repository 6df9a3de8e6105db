#include "auth/application/auth_controller.h"

#include "auth/application/auth_error_codes.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/debug_print.h"
#include "core/logging/orvane_logger.h"
#include "core/prefs/preferences_store.h"

using authCodes::codeOf;

// Keeps `busy` raised for the lifetime of one sign-in or sign-up, however it ends.
class BusyScope {
public:
    explicit BusyScope(AuthController* c)
        : _c(c)
    {
        if (_c->_busyCount++ == 0)
            emit _c->busyChanged();
    }
    ~BusyScope()
    {
        if (--_c->_busyCount == 0)
            emit _c->busyChanged();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    AuthController* _c;
};

// ---- sign-in, sign-up, sign-out -------------------------------------------------

QCoro::Task<bool> AuthController::login(QString email, QString password, bool rememberEmail, bool restore)
{
    BusyScope busy(this);
    _setError(std::nullopt);
    _setPendingDeletion(std::nullopt);
    try {
        const AuthLoginResponse response = co_await _api.login(email, password, restore);
        co_await _tokenStore.writeRefreshToken(response.refreshToken);
        _http.setAccessToken(response.accessToken);

        const std::optional<QString> remembered = rememberEmail && !email.isEmpty() ? std::optional(email) : std::nullopt;
        _sessionStore.writeRememberedEmail(remembered);
        _setRememberedEmail(remembered);

        _setState(SignedIn { response.identity, response.accessToken });
        _scheduleRefresh(response.expiresIn, std::nullopt);
        OrvaneLogger::root().info(QStringLiteral("auth.login_success"),
            { { QStringLiteral("identity_id"), response.identity.id },
                { QStringLiteral("tenant_id"), response.identity.tenantId } });
        co_return true;
    } catch (const AuthException& e) {
        _setError(humanizeKernelError(e, &_l()));
        OrvaneLogger::root().warn(QStringLiteral("auth.login_failed"), { { QStringLiteral("code"), codeOf(e) } });
    } catch (const ClientErrorException& e) {
        if (e.statusCode() == 423) {
            // The sign-in card offers to restore the account; no error text.
            _setPendingDeletion(QString());
            OrvaneLogger::root().warn(QStringLiteral("auth.login_pending_deletion"));
        } else {
            _setError(humanizeKernelError(e, &_l()));
            OrvaneLogger::root().warn(QStringLiteral("auth.login_error"), { { QStringLiteral("code"), codeOf(e) } });
        }
    } catch (const KernelApiException& e) {
        _setError(humanizeKernelError(e, &_l()));
        OrvaneLogger::root().warn(QStringLiteral("auth.login_error"), { { QStringLiteral("code"), codeOf(e) } });
    }
    co_return false;
}

QCoro::Task<bool> AuthController::signup(std::optional<QString> displayName, QString email, QString password)
{
    BusyScope busy(this);
    _setError(std::nullopt);
    try {
        const AuthLoginResponse response = co_await _api.signup(displayName, email, password);
        co_await _tokenStore.writeRefreshToken(response.refreshToken);
        _http.setAccessToken(response.accessToken);
        _sessionStore.writeRememberedEmail(email);
        _setRememberedEmail(email.isEmpty() ? std::nullopt : std::optional(email));

        _setState(SignedIn { response.identity, response.accessToken });
        _scheduleRefresh(response.expiresIn, std::nullopt);
        OrvaneLogger::root().info(QStringLiteral("auth.signup_success"),
            { { QStringLiteral("identity_id"), response.identity.id },
                { QStringLiteral("tenant_id"), response.identity.tenantId } });
        co_return true;
    } catch (const AuthException& e) {
        _setError(_localizedAuthError(e));
        OrvaneLogger::root().warn(QStringLiteral("auth.signup_failed"), { { QStringLiteral("code"), codeOf(e) } });
    } catch (const KernelApiException& e) {
        _setError(_localizedAuthError(e));
        OrvaneLogger::root().warn(QStringLiteral("auth.signup_error"), { { QStringLiteral("code"), codeOf(e) } });
    }
    co_return false;
}

QString AuthController::_localizedAuthError(const KernelApiException& error) const
{
    const QString code = codeOf(error);
    if (code == QLatin1String("email_already_registered"))
        return _l().pick(QStringLiteral("This email is already registered"), QStringLiteral("该邮箱已注册"));
    if (code == QLatin1String("rate_limited") || code == QLatin1String("auth_throttled"))
        return _l().pick(QStringLiteral("Too many attempts. Please try again later."), QStringLiteral("请稍后再试"));
    return humanizeKernelError(error, &_l());
}

QCoro::Task<void> AuthController::logout()
{
    _refreshTimer->cancel();
    ++_signOutEpoch;
    _http.setAccessToken(std::nullopt);
    _setState(SignedOut {});
    // The refresh token goes with the sign-out so that the kernel ends the sign-in;
    // without it the token would stay valid at the kernel after sign-out.
    std::optional<QString> refreshToken;
    try {
        refreshToken = co_await _tokenStore.readRefreshToken();
    } catch (const std::exception&) {
        // Unreadable: the sign-out still goes out, without it.
    }
    co_await _clearTokenStore();
    // Sent without a bearer token: it was cleared above.
    try {
        co_await _api.logout(refreshToken);
    } catch (const KernelApiException& e) {
        OrvaneLogger::root().info(QStringLiteral("auth.logout_remote_failed"), { { QStringLiteral("code"), codeOf(e) } });
    }
}

QCoro::Task<void> AuthController::_clearTokenStore()
{
    try {
        co_await _tokenStore.clear();
    } catch (const SecureStoreException& e) {
        debugPrint(QStringLiteral("[auth] ") + QString::fromUtf8(e.what()));
    } catch (const PreferencesError& e) {
        debugPrint(QStringLiteral("[auth] ") + QString::fromUtf8(e.what()));
    }
}

void AuthController::setAutoLogin(bool value)
{
    _setAutoLoginValue(value);
    try {
        _sessionStore.writeAutoLogin(value);
    } catch (const PreferencesError& e) {
        debugPrint(QStringLiteral("[auth] could not save the auto-login choice: ") + QString::fromUtf8(e.what()));
    }
}
