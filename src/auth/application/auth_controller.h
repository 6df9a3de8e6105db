#pragma once

#include "auth/application/one_shot_timer.h"
#include "auth/domain/auth_state.h"
#include "auth/domain/refresh_outcome.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/lifecycle.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class AuthApi;
class AuthSessionStore;
class KernelApiException;
class KernelApiHttpClient;
class SecureTokenStore;
class RefreshFlight;

// The single owner of the sign-in state and of the tokens. Keeps the access token in
// memory and the refresh token in the token store, refreshes ahead of expiry on a
// timer and on demand (one shared refresh at a time), restores the session at start.
class AuthController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(AuthStateKindClass::Value state READ stateKind NOTIFY stateChanged)
    // SignedIn or Refreshing: the session is usable.
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY stateChanged)
    Q_PROPERTY(QString signedOutReason READ signedOutReason NOTIFY stateChanged)
    Q_PROPERTY(QString identityId READ identityId NOTIFY stateChanged)
    Q_PROPERTY(QString email READ identityEmail NOTIFY stateChanged)
    Q_PROPERTY(QString displayName READ identityDisplayName NOTIFY stateChanged)
    Q_PROPERTY(QString role READ identityRole NOTIFY stateChanged)
    Q_PROPERTY(QString tenantId READ identityTenantId NOTIFY stateChanged)
    Q_PROPERTY(QString tenantSlug READ identityTenantSlug NOTIFY stateChanged)
    Q_PROPERTY(bool booting READ booting NOTIFY bootingChanged)
    // A sign-in or sign-up is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The last sign-in or sign-up failure, ready to show; empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool pendingDeletion READ isPendingDeletion NOTIFY pendingDeletionChanged)
    Q_PROPERTY(QString rememberedEmail READ rememberedEmailText NOTIFY rememberedEmailChanged)
    Q_PROPERTY(bool autoLogin READ autoLogin WRITE setAutoLogin NOTIFY autoLoginChanged)
    // Why the server ended the sign-in, ready to show on the sign-in page; empty otherwise.
    Q_PROPERTY(QString signedOutNotice READ signedOutNotice NOTIFY signedOutNoticeChanged)
    // Set while a saved sign-in waits for an unreachable server: the failure, ready to
    // show. The restore is retried with a growing delay until the server answers.
    Q_PROPERTY(QString restoreError READ restoreError NOTIFY restoreErrorChanged)
    Q_PROPERTY(int passwordMaxLength READ passwordMaxLength CONSTANT)

public:
    // The longest refresh delay: timers count in int milliseconds (about 24.8 days).
    static constexpr std::chrono::milliseconds kMaxRefreshDelay = std::chrono::hours(24 * 24);
    // The longest wait between two attempts to restore a saved sign-in.
    static constexpr std::chrono::milliseconds kMaxRestoreRetryDelay = std::chrono::seconds(60);

    AuthController(AuthApi& api, KernelApiConfig config, KernelApiHttpClient& http, AuthSessionStore& sessionStore,
        SecureTokenStore& tokenStore, LocalizationsProvider localizations = nullptr,
        std::unique_ptr<OneShotTimer> refreshTimer = nullptr, QObject* parent = nullptr);
    ~AuthController() override;

    // Registers the refresh callback with the HTTP client, loads the login
    // preferences and starts restoring the session (without waiting for it).
    void onStart() override;
    void onClose() override;

    const AuthState& state() const { return _state; }
    AuthStateKind stateKind() const { return authStateKind(_state); }
    bool isSignedIn() const { return signedInOf(_state) != nullptr; }
    QString signedOutReason() const;
    std::optional<Identity> identity() const;
    QString identityId() const;
    QString identityEmail() const;
    QString identityDisplayName() const;
    QString identityRole() const;
    QString identityTenantId() const;
    QString identityTenantSlug() const;

    bool booting() const { return _booting; }
    bool busy() const { return _busyCount > 0; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<QString>& pendingDeletion() const { return _pendingDeletion; }
    bool isPendingDeletion() const { return _pendingDeletion.has_value(); }
    const std::optional<QString>& rememberedEmail() const { return _rememberedEmail; }
    QString rememberedEmailText() const { return _rememberedEmail.value_or(QString()); }
    bool autoLogin() const { return _autoLogin; }
    QString signedOutNotice() const { return _signedOutNotice; }
    QString restoreError() const { return _restoreError; }
    static int passwordMaxLength();

    // Yields true on success; server failures yield false and set `error` (or
    // `pendingDeletion` for an account scheduled for deletion).
    QCoro::Task<bool> login(QString email, QString password, bool rememberEmail, bool restore = false);
    QCoro::Task<bool> signup(std::optional<QString> displayName, QString email, QString password);
    // Ends in SignedOut at once; a failing server call is only logged.
    QCoro::Task<void> logout();
    void setAutoLogin(bool value);

    // Concurrent callers share one refresh and get the same outcome. Never throws.
    QCoro::Task<RefreshOutcome> refreshAccessToken();
    // The access token of SignedIn or of Refreshing's previous, else nothing.
    std::optional<QString> currentToken() const;

    // For views: run the operation and report through the matching signal.
    Q_INVOKABLE void requestLogin(const QString& email, const QString& password, bool rememberEmail, bool restore = false);
    Q_INVOKABLE void requestSignup(const QString& displayName, const QString& email, const QString& password);
    Q_INVOKABLE void requestLogout();
    Q_INVOKABLE void clearPendingDeletion();
    // Tries the waiting restore now instead of at its next retry.
    Q_INVOKABLE void retryRestore();
    // Longer than any server takes; checked before a sign-up is sent.
    Q_INVOKABLE bool passwordTooLong(const QString& password) const;

    QString _localizedAuthError(const KernelApiException& error) const;

signals:
    void stateChanged();
    void bootingChanged();
    void busyChanged();
    void errorChanged();
    void pendingDeletionChanged();
    void rememberedEmailChanged();
    void autoLoginChanged();
    void signedOutNoticeChanged();
    void restoreErrorChanged();
    void loginFinished(bool success);
    void signupFinished(bool success);
    void logoutFinished();

private:
    friend class BusyScope;

    const AppLocalizations& _l() const;
    void _loadPreferences();
    QCoro::Task<void> _restore();
    QCoro::Task<void> _restoreInBackground();
    QCoro::Task<std::optional<QString>> _refreshFromStored();
    QCoro::Task<void> _fly(std::shared_ptr<RefreshFlight> flight);
    QCoro::Task<RefreshOutcome> _runRefresh();
    QCoro::Task<std::optional<Identity>> _fetchIdentityForBootRefresh(QString server, QString accessToken);
    void _scheduleRefresh(qint64 expiresInSeconds, std::optional<std::chrono::milliseconds> floor);
    void _onRefreshTimer();
    // Start-up could not reach the server: keep the saved sign-in and try again later.
    void _scheduleRestoreRetry(const QString& failure);
    void _stopRestoreRetry();
    QString _sessionEndedText(const QString& code) const;
    QCoro::Task<void> _clearTokenStore(QString server);
    bool _signedOutSince(quint64 epoch) const { return _signOutEpoch != epoch; }

    QCoro::Task<void> _loginForView(QString email, QString password, bool rememberEmail, bool restore);
    QCoro::Task<void> _signupForView(QString displayName, QString email, QString password);
    QCoro::Task<void> _logoutForView();

    void _setState(AuthState state);
    void _setBooting(bool value);
    void _setError(std::optional<QString> value);
    void _setPendingDeletion(std::optional<QString> value);
    void _setRememberedEmail(std::optional<QString> value);
    void _setAutoLoginValue(bool value);
    void _setSignedOutNotice(const QString& value);

    AuthApi& _api;
    KernelApiConfig _config;
    KernelApiHttpClient& _http;
    AuthSessionStore& _sessionStore;
    SecureTokenStore& _tokenStore;
    LocalizationsProvider _localizations;
    std::unique_ptr<OneShotTimer> _refreshTimer;

    AuthState _state = AuthUnknown {};
    bool _booting = true;
    int _busyCount = 0;
    std::optional<QString> _error;
    std::optional<QString> _pendingDeletion;
    std::optional<QString> _rememberedEmail;
    bool _autoLogin = true;
    QString _signedOutNotice;
    // The server that issued the current sign-in (a base URL); empty when signed out.
    QString _sessionServer;
    QString _restoreError;
    int _restoreRetries = 0;
    // "Retry now" came while a retry was on its way: should it fail, the next one
    // starts at once instead of after the wait.
    bool _retryWhenLanded = false;

    std::shared_ptr<RefreshFlight> _inFlight;
    // Bumped by every sign-out, so that a refresh that was already under way when
    // the user signed out cannot bring the session back.
    quint64 _signOutEpoch = 0;
};
