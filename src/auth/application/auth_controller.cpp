/*
 * Holds the sign-in state and drives the session restore at start. onStart() launches a background
 * coroutine that ends in SignedOut or leaves the outcome to the token refresh; the request methods
 * for login, signup and logout likewise start a coroutine, log its exceptions and report by
 * signal. State and the other observable values go through setters that signal only real changes,
 * and the identity accessors and currentToken() read from that same state.
 */
#include "auth/application/auth_controller.h"

#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/debug_print.h"
#include "l10n/localization_scope.h"

#include <functional>

namespace {

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class BootingScope {
public:
    explicit BootingScope(std::function<void(bool)> set)
        : _set(std::move(set))
    {
        _set(true);
    }
    ~BootingScope() { _set(false); }

private:
    std::function<void(bool)> _set;
};

} // namespace

// An empty provider or timer is replaced by the app's real one, so passing neither gives the
// normal behaviour and `_refreshTimer` is not null.
AuthController::AuthController(AuthApi& api, KernelApiConfig config, KernelApiHttpClient& http,
    AuthSessionStore& sessionStore, SecureTokenStore& tokenStore, LocalizationsProvider localizations,
    std::unique_ptr<OneShotTimer> refreshTimer, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _config(std::move(config))
    , _http(http)
    , _sessionStore(sessionStore)
    , _tokenStore(tokenStore)
    , _localizations(localizations ? std::move(localizations) : LocalizationsProvider(currentLocalizations))
    , _refreshTimer(refreshTimer ? std::move(refreshTimer) : std::make_unique<QtOneShotTimer>())
{
}

AuthController::~AuthController() = default;

// ---- lifecycle ------------------------------------------------------------------

void AuthController::onStart()
{
    // Registered before the restore starts, so a request made while it waits can already ask for a
    // refresh. The restore's task is not awaited; once started it runs on by itself.
    _http.registerRefreshCallback([this]() { return _refreshFromStored(); });
    _loadPreferences();
    _restoreInBackground();
}

void AuthController::onClose()
{
    _refreshTimer->cancel();
}

void AuthController::_loadPreferences()
{
    _setRememberedEmail(_sessionStore.readRememberedEmail());
    _setAutoLoginValue(_sessionStore.readAutoLogin());
}

QCoro::Task<void> AuthController::_restore()
{
    // Lives in the coroutine's frame, so the flag stays set across the co_awaits below and is
    // cleared on each way out. `_booting` starts as true, so on the first run only the clearing
    // emits bootingChanged.
    BootingScope booting([this](bool value) { _setBooting(value); });
    const bool autoLogin = _sessionStore.readAutoLogin();
    _setAutoLoginValue(autoLogin);
    if (!autoLogin) {
        // The stored refresh token stays where it is for the next start with auto-login.
        _setState(SignedOut {});
        co_return;
    }
    const std::optional<QString> stored = co_await _tokenStore.readRefreshToken(_http.baseUrl());
    if (!stored) {
        _setState(SignedOut {});
        co_return;
    }
    const std::optional<QString> fresh = co_await _refreshFromStored();
    if (!fresh)
        _setState(SignedOut {});
}

QCoro::Task<void> AuthController::_restoreInBackground()
{
    try {
        co_await _restore();
    } catch (const std::exception& e) {
        // Left undecided, the gate would show its spinner for ever.
        debugPrint(QStringLiteral("[auth] session restore failed: ") + QString::fromUtf8(e.what()));
        // A state already decided before the failure is kept; only AuthUnknown is turned into
        // SignedOut. Booting is false by now, because the scope in _restore() ended with the
        // exception.
        if (std::holds_alternative<AuthUnknown>(_state))
            _setState(SignedOut {});
    }
}

// ---- state accessors ------------------------------------------------------------

QString AuthController::signedOutReason() const
{
    const auto* out = std::get_if<SignedOut>(&_state);
    return out && out->reason ? *out->reason : QString();
}

std::optional<Identity> AuthController::identity() const
{
    if (const SignedIn* s = signedInOf(_state))
        return s->identity;
    return std::nullopt;
}

QString AuthController::identityId() const
{
    const SignedIn* s = signedInOf(_state);
    return s ? s->identity.id : QString();
}

QString AuthController::identityEmail() const
{
    const SignedIn* s = signedInOf(_state);
    return s ? s->identity.email : QString();
}

QString AuthController::identityDisplayName() const
{
    const SignedIn* s = signedInOf(_state);
    return s ? s->identity.displayName.value_or(QString()) : QString();
}

QString AuthController::identityRole() const
{
    const SignedIn* s = signedInOf(_state);
    return s ? s->identity.role : QString();
}

QString AuthController::identityTenantId() const
{
    const SignedIn* s = signedInOf(_state);
    return s ? s->identity.tenantId : QString();
}

QString AuthController::identityTenantSlug() const
{
    const SignedIn* s = signedInOf(_state);
    return s ? s->identity.tenantSlug.value_or(QString()) : QString();
}

std::optional<QString> AuthController::currentToken() const
{
    if (const SignedIn* s = signedInOf(_state))
        return s->accessToken;
    return std::nullopt;
}

const AppLocalizations& AuthController::_l() const
{
    // Asks the provider on each call, so a language change shows in the next text. English stands
    // in for a null result, so the caller gets a usable reference.
    const AppLocalizations* l10n = _localizations ? _localizations() : nullptr;
    return l10n ? *l10n : AppLocalizations::english();
}

// ---- view entry points ----------------------------------------------------------

void AuthController::requestLogin(const QString& email, const QString& password, bool rememberEmail, bool restore)
{
    // The returned task is dropped, but the coroutine runs on. It takes its texts by value,
    // because the references passed in here may be gone once it has suspended.
    _loginForView(email, password, rememberEmail, restore);
}

void AuthController::requestSignup(const QString& displayName, const QString& email, const QString& password)
{
    _signupForView(displayName, email, password);
}

void AuthController::requestLogout()
{
    _logoutForView();
}

void AuthController::clearPendingDeletion()
{
    _setPendingDeletion(std::nullopt);
}

QCoro::Task<void> AuthController::_loginForView(QString email, QString password, bool rememberEmail, bool restore)
{
    bool ok = false;
    try {
        ok = co_await login(std::move(email), std::move(password), rememberEmail, restore);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[auth] sign-in failed: ") + QString::fromUtf8(e.what()));
    }
    // Sent after an exception too, with `ok` still false, so a view waiting for the result gets an
    // answer.
    emit loginFinished(ok);
}

QCoro::Task<void> AuthController::_signupForView(QString displayName, QString email, QString password)
{
    bool ok = false;
    try {
        // An empty field means no name was given, which signup() receives as nullopt rather than
        // as an empty name.
        const std::optional<QString> name = displayName.isEmpty() ? std::nullopt : std::optional(displayName);
        ok = co_await signup(name, std::move(email), std::move(password));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[auth] sign-up failed: ") + QString::fromUtf8(e.what()));
    }
    emit signupFinished(ok);
}

QCoro::Task<void> AuthController::_logoutForView()
{
    try {
        co_await logout();
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[auth] sign-out: ") + QString::fromUtf8(e.what()));
    }
    emit logoutFinished();
}

// ---- observable setters ---------------------------------------------------------

void AuthController::_setState(AuthState state)
{
    // Stopping at an equal value matters here, as stateChanged is the notify signal of nine
    // properties and would make all their bindings run again.
    if (state == _state)
        return;
    // Stored before the signal, so slots that read the state back get the new value.
    _state = std::move(state);
    emit stateChanged();
}

void AuthController::_setBooting(bool value)
{
    if (value == _booting)
        return;
    _booting = value;
    emit bootingChanged();
}

void AuthController::_setError(std::optional<QString> value)
{
    // Compares the optionals, so no error and an empty error text count as different, although
    // errorText() gives an empty string for both.
    if (value == _error)
        return;
    _error = std::move(value);
    emit errorChanged();
}

void AuthController::_setPendingDeletion(std::optional<QString> value)
{
    if (value == _pendingDeletion)
        return;
    _pendingDeletion = std::move(value);
    emit pendingDeletionChanged();
}

void AuthController::_setRememberedEmail(std::optional<QString> value)
{
    if (value == _rememberedEmail)
        return;
    _rememberedEmail = std::move(value);
    emit rememberedEmailChanged();
}

void AuthController::_setSignedOutNotice(const QString& value)
{
    if (value == _signedOutNotice)
        return;
    _signedOutNotice = value;
    emit signedOutNoticeChanged();
}

void AuthController::_setAutoLoginValue(bool value)
{
    // `_autoLogin` starts as true, so loading a stored true at start emits nothing; a stored false
    // emits autoLoginChanged once, and the second read in _restore() then finds it equal.
    if (value == _autoLogin)
        return;
    _autoLogin = value;
    emit autoLoginChanged();
}

