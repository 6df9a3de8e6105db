#include "auth/application/auth_controller.h"

#include "auth/application/auth_error_codes.h"
#include "auth/application/auth_texts.h"
#include "auth/data/auth_api.h"
#include "auth/data/secure_token_store.h"
#include "auth/domain/jwt_claims.h"
#include "auth/domain/server_origin.h"
#include "core/kernel_api/humanize_kernel_error.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/orvane_logger.h"

#include <QCoroSignal>
#include <algorithm>

// One refresh that several callers wait for.
class RefreshFlight : public QObject {
    Q_OBJECT
public:
    std::optional<RefreshOutcome> outcome;
signals:
    void done();
};


using authCodes::codeOf;

namespace {

const QString kRotationRace = QStringLiteral("refresh_rotation_race");
const QString kNoRefreshToken = QStringLiteral("no_refresh_token");
const QString kBootIdentityFetchFailed = QStringLiteral("boot_identity_fetch_failed");
const QString kJwtParseFailed = QStringLiteral("jwt_parse_failed");

} // namespace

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
    // A "Retry now" during this flight was answered by it, or is already scheduled.
    _retryWhenLanded = false;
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
    QString failureText; // the failure in the user's words
    int status = 0;

    // The token is bound to this server: it is read, sent and stored for it alone.
    const QString server = _http.baseUrl();

    try {
        const std::optional<QString> stored = co_await _tokenStore.readRefreshToken(server);
        if (!stored)
            co_return RefreshAuthRejected { kNoRefreshToken };
        if (_signedOutSince(epoch))
            co_return signedOutMeanwhile;
        // The client was pointed at another server while the token was read.
        if (serverOrigin(_http.baseUrl()) != serverOrigin(server))
            co_return RefreshTransientError {};
        if (const auto* signedIn = std::get_if<SignedIn>(&_state); signedIn && a == AuthStateKind::signedIn)
            _setState(Refreshing { *signedIn });

        const AuthRefreshResponse response = co_await _api.refresh(*stored);
        if (_signedOutSince(epoch))
            co_return signedOutMeanwhile;
        co_await _tokenStore.writeRefreshToken(server, response.refreshToken);
        if (_signedOutSince(epoch)) {
            // The sign-out's clear may have run before this write landed.
            co_await _clearTokenStore(server);
            co_return signedOutMeanwhile;
        }
        _http.setAccessToken(response.accessToken);

        Identity identity;
        if (a == AuthStateKind::signedIn || a == AuthStateKind::refreshing) {
            identity = signedInOf(start)->identity;
        } else {
            // Start-up: nobody has told us who we are yet.
            const std::optional<Identity> fetched = co_await _fetchIdentityForBootRefresh(server, response.accessToken);
            if (!fetched)
                co_return RefreshAuthRejected { kBootIdentityFetchFailed };
            if (_signedOutSince(epoch))
                co_return signedOutMeanwhile;
            identity = *fetched;
        }

        _stopRestoreRetry();
        _setSignedOutNotice(QString());
        _sessionServer = server;
        _setState(SignedIn { identity, response.accessToken });
        _scheduleRefresh(response.expiresIn, std::nullopt);
        OrvaneLogger::root().info(QStringLiteral("auth.refresh_ok"));
        co_return RefreshOk { response.accessToken };
    } catch (const AuthException& e) {
        failure = Failure::auth;
        code = codeOf(e);
        message = e.message();
        status = e.statusCode().value_or(0);
        failureText = _localizedAuthError(e);
    } catch (const KernelApiException& e) {
        failure = Failure::kernel;
        code = codeOf(e);
        failureText = humanizeKernelError(e, &_l());
    } catch (...) {
        failure = Failure::other;
    }

    if (failure == Failure::auth && code != kRotationRace && (status == 401 || status == 403)) {
        OrvaneLogger::root().warn(QStringLiteral("auth.refresh_rejected"), { { QStringLiteral("code"), code } });
        co_await _clearTokenStore(server);
        _http.setAccessToken(std::nullopt);
        _stopRestoreRetry();
        _setSignedOutNotice(_sessionEndedText(code));
        _setState(SignedOut { message });
        co_return RefreshAuthRejected { QStringLiteral("http_") + QString::number(status) };
    }

    if (failure == Failure::auth) {
        // The rotation race or another status: the session is still good.
        OrvaneLogger::root().warn(QStringLiteral("auth.refresh_error"), { { QStringLiteral("code"), code } });
        if (_signedOutSince(epoch))
            co_return RefreshTransientError {};
        if (a != AuthStateKind::signedIn && a != AuthStateKind::refreshing) {
            _scheduleRestoreRetry(failureText);
            co_return RefreshTransientError {};
        }
        if (const auto* refreshing = std::get_if<Refreshing>(&_state))
            _setState(refreshing->previous);
        _scheduleRefresh(0, _config.minRefreshDelay());
        co_return RefreshTransientError {};
    }

    if (failure == Failure::kernel) {
        OrvaneLogger::root().warn(QStringLiteral("auth.refresh_error"), { { QStringLiteral("code"), code } });
        if (_signedOutSince(epoch))
            co_return RefreshTransientError {};
        if (a == AuthStateKind::signedIn || a == AuthStateKind::refreshing) {
            _setState(*signedInOf(start));
            _scheduleRefresh(0, _config.minRefreshDelay());
        } else {
            // Start-up: the saved sign-in is still good, the server is just not there.
            _scheduleRestoreRetry(failureText);
        }
        co_return RefreshTransientError {};
    }

    co_return RefreshTransientError {};
}

QCoro::Task<std::optional<Identity>> AuthController::_fetchIdentityForBootRefresh(QString server, QString accessToken)
{
    try {
        co_return co_await _api.fetchMe();
    } catch (const KernelApiException&) {
        // Fall back to what the token itself says.
    }
    if (const std::optional<JwtClaims> claims = JwtClaims::tryDecode(accessToken))
        co_return claims->toTransientIdentity();

    co_await _clearTokenStore(server);
    _http.setAccessToken(std::nullopt);
    _stopRestoreRetry();
    _setSignedOutNotice(_sessionEndedText(kJwtParseFailed));
    _setState(SignedOut { kJwtParseFailed });
    co_return std::nullopt;
}

void AuthController::_scheduleRefresh(qint64 expiresInSeconds, std::optional<std::chrono::milliseconds> floor)
{
    using namespace std::chrono;
    _refreshTimer->cancel();
    // Bounded before the conversion, so that no lifetime can overflow the milliseconds.
    constexpr qint64 kTenYears = 10LL * 365 * 24 * 3600;
    const milliseconds expiresIn = seconds(std::clamp<qint64>(expiresInSeconds, 0, kTenYears));
    milliseconds delay = expiresIn > _config.refreshLeadTime() ? expiresIn - _config.refreshLeadTime() : milliseconds(0);
    if (floor) {
        if (delay < _config.minRefreshDelay())
            delay = *floor;
    } else {
        // Right after a success: a token that lives less than the lead time would
        // otherwise be refreshed again at once, in a loop. Wait half its lifetime,
        // and never less than the retry delay.
        delay = std::max({ delay, expiresIn / 2, _config.minRefreshDelay() });
    }
    _refreshTimer->start(std::min(delay, kMaxRefreshDelay), [this] { _onRefreshTimer(); });
}

void AuthController::_onRefreshTimer()
{
    // refreshAccessToken never throws, so the detached task cannot lose an exception.
    _refreshFromStored();
}

// ---- restoring a saved sign-in when the server answers again -------------------

void AuthController::_scheduleRestoreRetry(const QString& failure)
{
    using namespace std::chrono;
    // 5 s, 10 s, 20 s, 40 s, then every minute.
    const int doublings = std::min(_restoreRetries, 4);
    const milliseconds delay = std::min<milliseconds>(_config.minRefreshDelay() * (1 << doublings), kMaxRestoreRetryDelay);
    ++_restoreRetries;
    // Asked for again while this retry was under way: the next one starts once this
    // one has landed (from the event loop, when no retry is in flight any more).
    _refreshTimer->start(std::exchange(_retryWhenLanded, false) ? milliseconds(0) : delay, [this] { _onRefreshTimer(); });
    if (failure != _restoreError) {
        _restoreError = failure;
        emit restoreErrorChanged();
    }
}

void AuthController::_stopRestoreRetry()
{
    // The timer is left alone: whoever ends the wait schedules or cancels it.
    _restoreRetries = 0;
    _retryWhenLanded = false;
    if (!_restoreError.isEmpty()) {
        _restoreError.clear();
        emit restoreErrorChanged();
    }
}

void AuthController::retryRestore()
{
    if (_restoreError.isEmpty())
        return;
    // A retry under way began before this request and may still fail on what the
    // server said then: joining it would leave the user waiting for the next one.
    if (_inFlight) {
        _retryWhenLanded = true;
        return;
    }
    _refreshTimer->cancel();
    _refreshFromStored();
}

QString AuthController::_sessionEndedText(const QString& code) const
{
    return authTexts::sessionEnded(code, _l());
}

#include "auth_controller_refresh.moc"
