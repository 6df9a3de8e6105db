#pragma once

#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/lifecycle.h"
#include "transport/application/live_refresh_outcome.h"
#include "transport/application/live_state.h"
#include "transport/application/reconnect_timer.h"
#include "transport/domain/client_event.h"
#include "transport/domain/server_event.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class WebSocketChannel;

using ServerEventPtr = std::shared_ptr<const ServerEvent>;
Q_DECLARE_METATYPE(ServerEventPtr)

// send() without a socket.
class TransportStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The one WebSocket to the kernel: opens it with the access token, authenticates
// on it, publishes every decoded server event, sends client events, refreshes the
// token when the kernel rejects it and reconnects with back-off after any loss.
// The only conversation state it keeps is the one conversation to resume after
// each authentication.
class LiveTransport : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(live::LiveState state READ state NOTIFY stateChanged)
    // Null, or why the state is error: "no_token", "invalid_token_no_refresh",
    // "invalid_token_refused" (the kernel kept refusing freshly refreshed tokens) or
    // "auth_rejected:" followed by the refresh's reason.
    Q_PROPERTY(QVariant lastError READ lastErrorValue NOTIFY lastErrorChanged)
public:
    // Yields a new access token, a rejection or a transient failure.
    using RefreshAccess = std::function<QCoro::Task<LiveRefreshOutcome>()>;

    static constexpr std::chrono::milliseconds minBackoff { 1000 };
    static constexpr std::chrono::milliseconds maxBackoff { 10000 };
    // Refreshes spent on tokens the kernel rejected, in a row, before the transport
    // stops and reports that the kernel refuses the refreshed token.
    static constexpr int maxRefreshesForRejectedTokens = 3;
    // How long close() waits for the kernel to finish the closing handshake.
    static constexpr std::chrono::milliseconds closeHandshakeLimit { 5000 };

    explicit LiveTransport(KernelApiConfig config, QObject* parent = nullptr);
    ~LiveTransport() override;

    LiveState state() const { return _state; }
    const std::optional<QString>& lastError() const { return _lastError; }
    QVariant lastErrorValue() const { return _lastError ? QVariant(*_lastError) : QVariant(); }
    const KernelApiConfig& config() const { return _config; }
    int attempts() const { return _attempts; }
    bool reconnectPending() const { return _reconnectTimer->isActive(); }
    bool hasChannel() const { return !_channel.isNull(); }
    const std::optional<QString>& activeSessionId() const { return _activeSessionId; }
    const std::optional<QString>& activeAfterUuid() const { return _activeAfterUuid; }
    // What ended the last socket, for diagnostics: the server's close code and
    // reason, or the connection's failure. Cleared by the next auth_ack.
    const std::optional<QString>& lastDisconnect() const { return _lastDisconnect; }

    // (Re)connects with this token. Never throws; the outcome shows in state.
    QCoro::Task<void> connect(QString token);
    // Writes the event as one text frame. A frame sent while the socket is still
    // opening goes out once it opens. Throws TransportStateError without a socket.
    void send(const ClientEvent& event);
    // Orderly shutdown: nothing reconnects afterwards until the next connect.
    QCoro::Task<void> close();
    // Cancels a pending reconnect and connects at once with the last token.
    void reconnectNow();
    // The conversation to resume after each auth_ack; sends nothing itself.
    void registerActiveSession(std::optional<QString> sessionId, std::optional<QString> afterUuid);
    // Takes effect at the next connect.
    void setBaseUrl(const QString& baseUrl);
    void setRefreshAccess(RefreshAccess refreshAccess) { _refreshAccess = std::move(refreshAccess); }
    bool hasRefreshAccess() const { return static_cast<bool>(_refreshAccess); }

    // Whether the token's exp claim lies less than 30 s after `now`. A token that
    // cannot be read is not about to expire.
    static bool _accessTokenAboutToExpire(const QString& token, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // The reconnect delay after the given number of attempts: 1, 2, 4, 8, then 10 s.
    static std::chrono::milliseconds _backoffFor(int attempts);

    void setReconnectTimerForTesting(std::unique_ptr<ReconnectTimer> timer);
    void setConnectTimeoutForTesting(std::chrono::milliseconds timeout) { _connectTimeoutOverride = timeout; }

    void onClose() override;

signals:
    // Every decoded frame in arrival order, except an error with code "invalid_token".
    void eventReceived(ServerEventPtr event);
    // Every state change, also when the new state equals the old one.
    void stateChanged(LiveState state);
    void lastErrorChanged();

private:
    struct Subscription {
        QMetaObject::Connection frames;
        QMetaObject::Connection failures;
        QMetaObject::Connection end;
    };

    void _publish(LiveState state);
    void _setLastError(std::optional<QString> error);
    void _open(const QString& token);
    void _detachChannel();
    void _cancelSubscription();
    void _onMessage(const QString& frame);
    void _onChannelLost(WebSocketChannel* channel, const QString& failure);
    void _onTokenRejected();
    void _scheduleReconnect();
    void _onReconnectTimer();
    QCoro::Task<void> _refreshAfterInvalidToken();
    QCoro::Task<LiveRefreshOutcome> _runRefresh();
    void _applyRefreshFailure(const LiveRefreshOutcome& outcome);

    KernelApiConfig _config;
    QPointer<WebSocketChannel> _channel;
    Subscription _subscription;
    LiveState _state = LiveState::idle;
    int _attempts = 0;
    std::unique_ptr<ReconnectTimer> _reconnectTimer;
    std::optional<QString> _lastAccessToken;
    std::optional<QString> _activeSessionId;
    std::optional<QString> _activeAfterUuid;
    RefreshAccess _refreshAccess;
    std::optional<QString> _lastError;
    std::optional<QString> _lastDisconnect;
    // invalid_token answers since the last auth_ack, close() or reconnectNow().
    int _tokenRejections = 0;
    std::optional<std::chrono::milliseconds> _connectTimeoutOverride;
    // Bumped by close(): a refresh that was under way then must not reconnect.
    quint64 _closeGeneration = 0;
};
