/*
 * Keeps a WebSocket to the kernel going: connect() refreshes a token that is about to expire,
 * _open() replaces the socket and sends the auth frame, and _onMessage() handles acknowledgements
 * and rejected tokens before passing events on. A lost socket leads to _scheduleReconnect(), whose
 * timer calls connect() again with _lastAccessToken; without that token there is no retry.
 * _attempts sets the back-off and _tokenRejections limits refreshes. Coroutines compare
 * _closeGeneration after waiting, to notice a close() that happened meanwhile.
 */
#include "transport/application/live_transport.h"

#include "core/json/outside_json.h"
#include "core/logging/debug_print.h"
#include "transport/data/web_socket_channel.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace {

const QString kNoToken = QStringLiteral("no_token");
const QString kInvalidTokenNoRefresh = QStringLiteral("invalid_token_no_refresh");
const QString kInvalidTokenRefused = QStringLiteral("invalid_token_refused");
const QString kAuthRejectedPrefix = QStringLiteral("auth_rejected:");
const QString kInvalidTokenCode = QStringLiteral("invalid_token");
// A token with 20 seconds left already counts as expiring, so it is refreshed before use.
constexpr qint64 kExpiryLeadSeconds = 30;

} // namespace

LiveTransport::LiveTransport(KernelApiConfig config, QObject* parent)
    : QObject(parent)
    , _config(std::move(config))
    , _reconnectTimer(makeQtReconnectTimer())
{
    // Registration lets these types travel through queued signal connections.
    qRegisterMetaType<ServerEventPtr>();
    qRegisterMetaType<LiveState>();
}

LiveTransport::~LiveTransport()
{
    onClose();
}

// Drops the socket without a closing handshake, so unlike close() it needs no waiting and can run
// from the destructor.
void LiveTransport::onClose()
{
    _reconnectTimer->cancel();
    _cancelSubscription();
    if (WebSocketChannel* channel = _channel.data()) {
        _channel.clear();
        channel->abort();
    }
}

void LiveTransport::setReconnectTimerForTesting(std::unique_ptr<ReconnectTimer> timer)
{
    // The old timer must not fire after its replacement. The new one must not be null, since later
    // calls use it unchecked.
    _reconnectTimer->cancel();
    _reconnectTimer = std::move(timer);
}

void LiveTransport::_publish(LiveState state)
{
    // Stored before the signal, so a slot that reads the state sees the new one. Repeated states
    // are announced too.
    _state = state;
    emit stateChanged(state);
}

void LiveTransport::_setLastError(std::optional<QString> error)
{
    if (_lastError == error)
        return;
    _lastError = std::move(error);
    emit lastErrorChanged();
}

QCoro::Task<void> LiveTransport::connect(QString token)
{
    _setLastError(std::nullopt);
    // Remembered before the refresh, so that a temporary refresh failure still has a token to
    // schedule a retry with.
    _lastAccessToken = token;

    if (_refreshAccess && _accessTokenAboutToExpire(token)) {
        // Taken before the wait; close() increments the counter, and a difference afterwards means
        // this attempt is obsolete.
        const quint64 generation = _closeGeneration;
        _publish(LiveState::refreshingAuth);
        const LiveRefreshOutcome outcome = co_await _runRefresh();
        if (generation != _closeGeneration)
            co_return; // closed while refreshing
        if (outcome.kind != LiveRefreshOutcome::Kind::ok) {
            _applyRefreshFailure(outcome);
            co_return;
        }
        // The fresh token is used as it is: checking it again would refresh in a
        // loop whenever this machine's clock runs ahead of the kernel's.
        token = outcome.accessToken;
        _setLastError(std::nullopt);
        _lastAccessToken = token;
    }
    _open(token);
}

void LiveTransport::_open(const QString& token)
{
    // Comes first so that the old socket's end is no longer heard and cannot schedule a reconnect
    // against the new one.
    _detachChannel();
    // The new socket supersedes a reconnect that was still pending.
    _reconnectTimer->cancel();
    _publish(LiveState::connecting);

    const QUrl url(_config.toWebSocketBase() + QStringLiteral("/ws"));
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))) {
        // A base URL that cannot become a WebSocket address fails at once.
        _publish(LiveState::error);
        _scheduleReconnect();
        return;
    }

    auto* channel = new WebSocketChannel(this);
    _channel = channel;
    _subscription.frames = QObject::connect(channel, &WebSocketChannel::textReceived, this, &LiveTransport::_onMessage);
    // The captured pointer tells _onChannelLost which socket is reporting, so that a replaced one
    // can be ignored.
    _subscription.failures = QObject::connect(channel, &WebSocketChannel::failed, this,
        [this, channel](const QString& reason) { _onChannelLost(channel, reason); });
    _subscription.end = QObject::connect(
        channel, &WebSocketChannel::finished, this, [this, channel] { _onChannelLost(channel, QString()); });
    // Opened after the signals are connected, so a failure during opening is not missed.
    channel->open(url, _connectTimeoutOverride.value_or(_config.connectTimeout()));
    // The token travels in this first frame only.
    channel->sendText(ClientEvent(AuthClientEvent { token }).toJsonText());
}

void LiveTransport::_cancelSubscription()
{
    // Disconnecting an empty handle does nothing, so this may run when there is no channel.
    QObject::disconnect(_subscription.frames);
    QObject::disconnect(_subscription.failures);
    QObject::disconnect(_subscription.end);
    _subscription = {};
}

void LiveTransport::_detachChannel()
{
    _cancelSubscription();
    if (WebSocketChannel* channel = _channel.data()) {
        _channel.clear();
        channel->closeSink();
    }
}

void LiveTransport::send(const ClientEvent& event)
{
    // Tests for a channel, not for an acknowledged one: while still connecting, the event is
    // handed to the channel without an exception.
    if (!_channel)
        throw TransportStateError("LiveTransport.send: not connected");
    _channel->sendText(event.toJsonText());
}

void LiveTransport::_onMessage(const QString& frame)
{
    std::optional<ServerEvent> decoded = decodeServerEvent(frame);
    // A frame that cannot be decoded is dropped and the connection stays up.
    if (!decoded)
        return;

    if (std::holds_alternative<AuthAck>(*decoded)) {
        _publish(LiveState::authed);
        // An accepted token ends the run of failures, so the next drop starts again from the
        // shortest back-off.
        _attempts = 0;
        _tokenRejections = 0;
        _lastDisconnect.reset();
        // Sent after each acknowledgement, reconnects included, so the caller does not have to
        // resume the session itself.
        if (_activeSessionId) {
            try {
                send(ResumeSessionEvent { *_activeSessionId, _activeAfterUuid });
            } catch (const TransportStateError&) {
                // The socket went away while the acknowledgement was delivered.
            }
        }
    } else if (const auto* error = std::get_if<ErrorEvent>(&*decoded); error && error->code == kInvalidTokenCode) {
        // Either way the socket is done with: its end must not schedule a
        // reconnect with the rejected token.
        _detachChannel();
        // Without a refresh callback there is no way to a new token, so this ends in error with no
        // reconnect pending.
        if (!_refreshAccess) {
            _setLastError(kInvalidTokenNoRefresh);
            _publish(LiveState::error);
            return;
        }
        _onTokenRejected();
        return;
    }
    // Listeners also get the acknowledgement and other errors; a rejected token has returned above
    // and is not passed on.
    emit eventReceived(std::make_shared<const ServerEvent>(std::move(*decoded)));
}

void LiveTransport::_onTokenRejected()
{
    // A kernel that refuses every token while the refresh succeeds would otherwise
    // be answered with a refresh and a new socket as fast as both can go.
    ++_tokenRejections;
    // With a limit of N, rejections 1 to N each lead to a refresh and number N + 1 stops. An
    // acknowledgement, reconnectNow() or close() sets the count back to zero.
    if (_tokenRejections > maxRefreshesForRejectedTokens) {
        debugPrint(QStringLiteral("[LiveTransport] the kernel refused %1 access tokens in a row, %2 of them freshly "
                                  "refreshed; no further attempt until a retry")
                       .arg(_tokenRejections)
                       .arg(maxRefreshesForRejectedTokens));
        _setLastError(kInvalidTokenRefused);
        _publish(LiveState::error);
        return;
    }
    _publish(LiveState::refreshingAuth);
    _refreshAfterInvalidToken();
}

QCoro::Task<void> LiveTransport::_refreshAfterInvalidToken()
{
    // As in connect(), a close() during the wait makes the result obsolete.
    const quint64 generation = _closeGeneration;
    const LiveRefreshOutcome outcome = co_await _runRefresh();
    if (generation != _closeGeneration)
        co_return;
    if (outcome.kind != LiveRefreshOutcome::Kind::ok) {
        _applyRefreshFailure(outcome);
        co_return;
    }
    // Each rejected token counts as an attempt. The first is an expired token
    // as usual and goes again at once; later ones wait their back-off.
    if (_tokenRejections <= 1) {
        // Stops at the largest int, since signed overflow would be undefined.
        if (_attempts < std::numeric_limits<int>::max())
            ++_attempts;
        co_await connect(outcome.accessToken);
        co_return;
    }
    // The timer reads the token from here; without this line it would retry with the rejected one.
    _lastAccessToken = outcome.accessToken;
    _scheduleReconnect();
}

// Turns an exception from the callback into an outcome, so callers handle one kind of failure.
// Both paths here have checked that a callback is set.
QCoro::Task<LiveRefreshOutcome> LiveTransport::_runRefresh()
{
    // Keep the callback alive for the whole wait, whatever replaces it meanwhile.
    const RefreshAccess refresh = _refreshAccess;
    try {
        co_return co_await refresh();
    } catch (...) {
        // A refresh that blew up is a failure worth retrying, not a dead end.
        co_return LiveRefreshOutcome::transientError();
    }
}

void LiveTransport::_applyRefreshFailure(const LiveRefreshOutcome& outcome)
{
    // A refused refresh token would be refused again, so this stops in error; other failures retry
    // with the remembered token after the back-off.
    if (outcome.kind == LiveRefreshOutcome::Kind::authRejected) {
        _setLastError(kAuthRejectedPrefix + outcome.reason);
        _publish(LiveState::error);
    } else {
        _scheduleReconnect();
    }
}

void LiveTransport::_onChannelLost(WebSocketChannel* channel, const QString& failure)
{
    // A late report from a socket that a newer one has already replaced.
    if (_channel && _channel.data() != channel)
        return;
    // A close code from the server takes precedence over the failure text as the recorded reason.
    if (channel->closeCode() != 0) {
        _lastDisconnect = QStringLiteral("the server closed the connection with code %1").arg(channel->closeCode())
            + (channel->closeReason().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(channel->closeReason()));
        debugPrint(QStringLiteral("[LiveTransport] ") + *_lastDisconnect);
    } else if (!failure.isEmpty()) {
        _lastDisconnect = QStringLiteral("the connection failed: ") + failure;
    }
    // Forget without cancelling: a failure is usually followed by the end of the
    // stream, and each counts as an attempt.
    _channel.clear();
    _scheduleReconnect();
}

std::chrono::milliseconds LiveTransport::_backoffFor(int attempts)
{
    // Limits the shift to 7, so a large attempt count cannot overflow it. Attempt 1 waits
    // minBackoff and attempt 4 eight times that, up to maxBackoff.
    const int n = std::clamp(attempts, 1, 8);
    const std::chrono::milliseconds delay = minBackoff * (1 << (n - 1));
    return std::clamp(delay, minBackoff, maxBackoff);
}

void LiveTransport::_scheduleReconnect()
{
    if (!_lastAccessToken) {
        debugPrint(QStringLiteral("[LiveTransport] _scheduleReconnect bailing: _lastAccessToken=null. "
                                  "Transition to LiveState.error(no_token) so UI can offer Retry."));
        _setLastError(kNoToken);
        _publish(LiveState::error);
        return;
    }
    if (_attempts < std::numeric_limits<int>::max())
        ++_attempts;
    // Computed after the increment, so the first retry after a success uses attempt 1.
    const std::chrono::milliseconds delay = _backoffFor(_attempts);
    _publish(LiveState::closed);
    _reconnectTimer->start(delay, [this] { _onReconnectTimer(); });
}

void LiveTransport::_onReconnectTimer()
{
    if (!_lastAccessToken) {
        _publish(LiveState::closed);
        return;
    }
    // The task is not awaited; a QCoro task starts at once and carries on by itself.
    connect(*_lastAccessToken);
}

QCoro::Task<void> LiveTransport::close()
{
    // Raised before anything else, so a refresh still in progress gives up when it resumes and
    // does not open a socket.
    ++_closeGeneration;
    _reconnectTimer->cancel();
    // Forgetting the token is what keeps later code from reconnecting after a deliberate close.
    _lastAccessToken.reset();
    _attempts = 0;
    _tokenRejections = 0;
    _setLastError(std::nullopt);
    _cancelSubscription();
    QPointer<WebSocketChannel> channel = _channel;
    // Cleared before the wait, so send() throws during the closing handshake instead of using a
    // socket that is going away.
    _channel.clear();
    if (channel)
        co_await channel->closeSinkAndWait(closeHandshakeLimit);
    _publish(LiveState::closed);
}

void LiveTransport::reconnectNow()
{
    _reconnectTimer->cancel();
    // A retry on request starts afresh, with the back-off and the allowance of refreshes restored.
    _attempts = 0;
    _tokenRejections = 0;
    if (!_lastAccessToken) {
        _setLastError(kNoToken);
        _publish(LiveState::error);
        return;
    }
    connect(*_lastAccessToken);
}

void LiveTransport::registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid)
{
    // Only stored here; it reaches the kernel with the next acknowledgement.
    _activeSessionId = std::move(sessionId);
    _activeAfterUuid = std::move(afterUuid);
}

void LiveTransport::setBaseUrl(const QString& baseUrl)
{
    // The open socket is left alone; the new address is used from the next _open().
    _config = _config.copyWith(baseUrl);
}

// Reads the expiry claim without verifying the token. Whatever cannot be read counts as not
// expiring, so the token is sent as it is and the kernel decides.
bool LiveTransport::_accessTokenAboutToExpire(const QString& token, const QDateTime& now)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    QByteArray payload = parts[1].toLatin1();
    // Such tokens omit Base64 padding, so it is restored: 10 characters become 12.
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return false;
    const QByteArray bytes = text.toUtf8();
    const Json claims = json::parseOutside(std::string_view(bytes.constData(), size_t(bytes.size()))).value;
    if (!claims.is_object())
        return false;
    const auto exp = claims.find("exp");
    if (exp == claims.end() || !exp->is_number_integer())
        return false;
    // Converted to signed, such a value would turn negative and look long expired.
    if (exp->is_number_unsigned() && exp->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return false; // far in the future
    const qint64 expSeconds = exp->get<qint64>();
    // Beyond this bound in either direction the multiplication by 1000 would overflow, so both
    // extremes are answered before it.
    constexpr qint64 kMaxSeconds = std::numeric_limits<qint64>::max() / 1000;
    if (expSeconds > kMaxSeconds)
        return false;
    if (expSeconds < -kMaxSeconds)
        return true;
    // With an expiry of 1000 s, a clock at 975 s gives 1000000 < 1005000, so a refresh is due; at
    // 970 s both sides are equal and it is not.
    return expSeconds * 1000 < now.toMSecsSinceEpoch() + kExpiryLeadSeconds * 1000;
}
