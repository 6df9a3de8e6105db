#include "auth/application/auth_controller.h"

#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "auth/domain/jwt_claims.h"
#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/debug_print.h"
#include "core/logging/orvane_logger.h"
#include "core/prefs/preferences_store.h"
#include "l10n/localization_scope.h"

#include <QCoroSignal>

// One refresh that several callers wait for.
class RefreshFlight : public QObject {
    Q_OBJECT
public:
    std::optional<RefreshOutcome> outcome;
signals:
    void done();
};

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

namespace {

const QString kUnknownCode = QStringLiteral("kernel_api.unknown");
const QString kRotationRace = QStringLiteral("refresh_rotation_race");
const QString kNoRefreshToken = QStringLiteral("no_refresh_token");
const QString kBootIdentityFetchFailed = QStringLiteral("boot_identity_fetch_failed");
const QString kJwtParseFailed = QStringLiteral("jwt_parse_failed");

QString codeOf(const KernelApiException& e) { return e.envelope() ? e.envelope()->code : kUnknownCode; }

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
    BootingScope booting([this](bool value) { _setBooting(value); });
    const bool autoLogin = _sessionStore.readAutoLogin();
    _setAutoLoginValue(autoLogin);
    if (!autoLogin) {
        // The stored refresh token stays where it is for the next start with auto-login.
        _setState(SignedOut {});
        co_return;
    }
    const std::optional<QString> stored = co_await _tokenStore.readRefreshToken();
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
    const AppLocalizations* l10n = _localizations ? _localizations() : nullptr;
    return l10n ? *l10n : AppLocalizations::english();
}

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

// ---- refresh --------------------------------------------------------------------

QCoro::Task<RefreshOutcome> AuthController::refreshAccessToken()
{
    std::shared_ptr<RefreshFlight> flight = _inFlight;
    if (!flight) {
        flight = std::make_shared<RefreshFlight>();
        _inFlight = flight;
        _fly(flight);
    }
    if (!flight->outcome)
        co_await qCoro(flight.get(), &RefreshFlight::done);
    // A copy: co_return of a non-const lvalue moves from it, and the other callers
    // still read this outcome.
    const RefreshOutcome outcome = *flight->outcome;
    co_return outcome;
}

QCoro::Task<void> AuthController::_fly(std::shared_ptr<RefreshFlight> flight)
{
    RefreshOutcome outcome = RefreshTransientError {};
    try {
        outcome = co_await _runRefresh();
    } catch (...) {
        // _runRefresh turns every failure into an outcome; nothing should get here.
    }
    flight->outcome = outcome;
    if (_inFlight == flight)
        _inFlight.reset();
    emit flight->done();
}

QCoro::Task<std::optional<QString>> AuthController::_refreshFromStored()
{
    const RefreshOutcome outcome = co_await refreshAccessToken();
    if (const auto* ok = std::get_if<RefreshOk>(&outcome))
        co_return ok->accessToken;
    co_return std::nullopt;
}

QCoro::Task<RefreshOutcome> AuthController::_runRefresh()
{
    const AuthState start = _state;
    const AuthStateKind a = authStateKind(start);
    const quint64 epoch = _signOutEpoch;
    const RefreshOutcome signedOutMeanwhile = RefreshAuthRejected { kNoRefreshToken };

    enum class Failure { none, auth, kernel, other } failure = Failure::none;
    QString code;
    QString message;
    int status = 0;

    try {
        const std::optional<QString> stored = co_await _tokenStore.readRefreshToken();
        if (!stored)
            co_return RefreshAuthRejected { kNoRefreshToken };
        if (_signedOutSince(epoch))
            co_return signedOutMeanwhile;
        if (const auto* signedIn = std::get_if<SignedIn>(&_state); signedIn && a == AuthStateKind::signedIn)
            _setState(Refreshing { *signedIn });

        const AuthRefreshResponse response = co_await _api.refresh(*stored);
        if (_signedOutSince(epoch))
            co_return signedOutMeanwhile;
        co_await _tokenStore.writeRefreshToken(response.refreshToken);
        if (_signedOutSince(epoch)) {
            // The sign-out's clear may have run before this write landed.
            co_await _clearTokenStore();
            co_return signedOutMeanwhile;
        }
        _http.setAccessToken(response.accessToken);

        Identity identity;
        if (a == AuthStateKind::signedIn || a == AuthStateKind::refreshing) {
            identity = signedInOf(start)->identity;
        } else {
            // Start-up: nobody has told us who we are yet.
            const std::optional<Identity> fetched = co_await _fetchIdentityForBootRefresh(response.accessToken);
            if (!fetched)
                co_return RefreshAuthRejected { kBootIdentityFetchFailed };
            if (_signedOutSince(epoch))
                co_return signedOutMeanwhile;
            identity = *fetched;
        }

        _setState(SignedIn { identity, response.accessToken });
        _scheduleRefresh(response.expiresIn, std::nullopt);
        OrvaneLogger::root().info(QStringLiteral("auth.refresh_ok"));
        co_return RefreshOk { response.accessToken };
    } catch (const AuthException& e) {
        failure = Failure::auth;
        code = codeOf(e);
        message = e.message();
        status = e.statusCode().value_or(0);
    } catch (const KernelApiException& e) {
        failure = Failure::kernel;
        code = codeOf(e);
    } catch (...) {
        failure = Failure::other;
    }

    if (failure == Failure::auth && code != kRotationRace && (status == 401 || status == 403)) {
        OrvaneLogger::root().warn(QStringLiteral("auth.refresh_rejected"), { { QStringLiteral("code"), code } });
        co_await _clearTokenStore();
        _http.setAccessToken(std::nullopt);
        _setState(SignedOut { message });
        co_return RefreshAuthRejected { QStringLiteral("http_") + QString::number(status) };
    }

    if (failure == Failure::auth) {
        // The rotation race or another status: the session is still good.
        OrvaneLogger::root().warn(QStringLiteral("auth.refresh_error"), { { QStringLiteral("code"), code } });
        if (_signedOutSince(epoch))
            co_return RefreshTransientError {};
        if (const auto* refreshing = std::get_if<Refreshing>(&_state))
            _setState(refreshing->previous);
        _scheduleRefresh(0, _config.minRefreshDelay());
        co_return RefreshTransientError {};
    }

    if (failure == Failure::kernel) {
        OrvaneLogger::root().warn(QStringLiteral("auth.refresh_error"), { { QStringLiteral("code"), code } });
        if ((a == AuthStateKind::signedIn || a == AuthStateKind::refreshing) && !_signedOutSince(epoch)) {
            _setState(*signedInOf(start));
            _scheduleRefresh(0, _config.minRefreshDelay());
        }
        co_return RefreshTransientError {};
    }

    co_return RefreshTransientError {};
}

QCoro::Task<std::optional<Identity>> AuthController::_fetchIdentityForBootRefresh(QString accessToken)
{
    try {
        co_return co_await _api.fetchMe();
    } catch (const KernelApiException&) {
        // Fall back to what the token itself says.
    }
    if (const std::optional<JwtClaims> claims = JwtClaims::tryDecode(accessToken))
        co_return claims->toTransientIdentity();

    co_await _clearTokenStore();
    _http.setAccessToken(std::nullopt);
    _setState(SignedOut { kJwtParseFailed });
    co_return std::nullopt;
}

void AuthController::_scheduleRefresh(qint64 expiresInSeconds, std::optional<std::chrono::milliseconds> floor)
{
    using namespace std::chrono;
    _refreshTimer->cancel();
    const milliseconds expiresIn = seconds(std::max<qint64>(expiresInSeconds, 0));
    milliseconds delay = expiresIn > _config.refreshLeadTime() ? expiresIn - _config.refreshLeadTime() : milliseconds(0);
    if (floor && delay < _config.minRefreshDelay())
        delay = *floor;
    _refreshTimer->start(delay, [this] { _onRefreshTimer(); });
}

void AuthController::_onRefreshTimer()
{
    // refreshAccessToken never throws, so the detached task cannot lose an exception.
    _refreshFromStored();
}

// ---- view entry points ----------------------------------------------------------

void AuthController::requestLogin(const QString& email, const QString& password, bool rememberEmail, bool restore)
{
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
    emit loginFinished(ok);
}

QCoro::Task<void> AuthController::_signupForView(QString displayName, QString email, QString password)
{
    bool ok = false;
    try {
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
    if (state == _state)
        return;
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

void AuthController::_setAutoLoginValue(bool value)
{
    if (value == _autoLogin)
        return;
    _autoLogin = value;
    emit autoLoginChanged();
}

#include "auth_controller.moc"
