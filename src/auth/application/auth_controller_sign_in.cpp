#include "auth/application/auth_controller.h"

#include "auth/application/auth_error_codes.h"
#include "auth/application/auth_texts.h"
#include "auth/domain/password_policy.h"
#include "auth/domain/server_origin.h"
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
    const QString server = _http.baseUrl();
    try {
        const AuthLoginResponse response = co_await _api.login(email, password, restore);
        co_await _tokenStore.writeRefreshToken(server, response.refreshToken);
        _http.setAccessToken(response.accessToken);

        const std::optional<QString> remembered = rememberEmail && !email.isEmpty() ? std::optional(email) : std::nullopt;
        _sessionStore.writeRememberedEmail(remembered);
        _setRememberedEmail(remembered);

        _stopRestoreRetry();
        _setSignedOutNotice(QString());
        _sessionServer = server;
        _setState(SignedIn { response.identity, response.accessToken });
        _scheduleRefresh(response.expiresIn, std::nullopt);
        OrvaneLogger::root().info(QStringLiteral("auth.login_success"),
            { { QStringLiteral("identity_id"), response.identity.id },
                { QStringLiteral("tenant_id"), response.identity.tenantId } });
        co_return true;
    } catch (const AuthException& e) {
        _setError(_localizedAuthError(e));
        OrvaneLogger::root().warn(QStringLiteral("auth.login_failed"), { { QStringLiteral("code"), codeOf(e) } });
    } catch (const ClientErrorException& e) {
        if (e.statusCode() == 423) {
            // The sign-in card offers to restore the account; no error text.
            _setPendingDeletion(QString());
            OrvaneLogger::root().warn(QStringLiteral("auth.login_pending_deletion"));
        } else {
            _setError(_localizedAuthError(e));
            OrvaneLogger::root().warn(QStringLiteral("auth.login_error"), { { QStringLiteral("code"), codeOf(e) } });
        }
    } catch (const KernelApiException& e) {
        _setError(_localizedAuthError(e));
        OrvaneLogger::root().warn(QStringLiteral("auth.login_error"), { { QStringLiteral("code"), codeOf(e) } });
    }
    co_return false;
}

QCoro::Task<bool> AuthController::signup(std::optional<QString> displayName, QString email, QString password)
{
    BusyScope busy(this);
    _setError(std::nullopt);
    const QString server = _http.baseUrl();
    try {
        const AuthLoginResponse response = co_await _api.signup(displayName, email, password);
        co_await _tokenStore.writeRefreshToken(server, response.refreshToken);
        _http.setAccessToken(response.accessToken);
        _sessionStore.writeRememberedEmail(email);
        _setRememberedEmail(email.isEmpty() ? std::nullopt : std::optional(email));

        _stopRestoreRetry();
        _setSignedOutNotice(QString());
        _sessionServer = server;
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
    // Only the kernel's own failures carry a code worth a sentence; a missing server
    // or a broken reply is described by what went wrong on the way.
    if (error.envelope())
        if (const std::optional<QString> text = authTexts::forErrorCode(error.envelope()->code, _l()))
            return *text;
    return humanizeKernelError(error, &_l());
}

QCoro::Task<void> AuthController::logout()
{
    _stopRestoreRetry();
    _setSignedOutNotice(QString());
    _refreshTimer->cancel();
    ++_signOutEpoch;
    _http.setAccessToken(std::nullopt);
    _setState(SignedOut {});
    // The sign-in being ended is the one of the server that issued it, even if the
    // client has been pointed elsewhere since.
    const QString server = _sessionServer.isEmpty() ? _http.baseUrl() : _sessionServer;
    _sessionServer.clear();
    // The refresh token goes with the sign-out so that the kernel ends the sign-in;
    // without it the token would stay valid at the kernel after sign-out. It goes
    // only to its own server.
    std::optional<QString> refreshToken;
    try {
        if (serverOrigin(server) == serverOrigin(_http.baseUrl()))
            refreshToken = co_await _tokenStore.readRefreshToken(server);
    } catch (const std::exception&) {
        // Unreadable: the sign-out still goes out, without it.
    }
    co_await _clearTokenStore(server);
    // Sent without a bearer token: it was cleared above.
    try {
        co_await _api.logout(refreshToken);
    } catch (const KernelApiException& e) {
        OrvaneLogger::root().info(QStringLiteral("auth.logout_remote_failed"), { { QStringLiteral("code"), codeOf(e) } });
    }
}

QCoro::Task<void> AuthController::_clearTokenStore(QString server)
{
    try {
        co_await _tokenStore.clear(server);
    } catch (const SecureStoreException& e) {
        debugPrint(QStringLiteral("[auth] ") + QString::fromUtf8(e.what()));
    } catch (const PreferencesError& e) {
        debugPrint(QStringLiteral("[auth] ") + QString::fromUtf8(e.what()));
    }
}

void AuthController::setAutoLogin(bool value)
{
    // Switched off while a saved sign-in waits for the server: stop waiting.
    if (!value && !_restoreError.isEmpty()) {
        _refreshTimer->cancel();
        _stopRestoreRetry();
    }
    _setAutoLoginValue(value);
    try {
        _sessionStore.writeAutoLogin(value);
    } catch (const PreferencesError& e) {
        debugPrint(QStringLiteral("[auth] could not save the auto-login choice: ") + QString::fromUtf8(e.what()));
    }
}

bool AuthController::passwordTooLong(const QString& password) const
{
    return passwordPolicy::tooLong(password);
}

int AuthController::passwordMaxLength()
{
    return passwordPolicy::kMaxLength;
}
