/*
 * Shared helpers that let the transport tests control time and record what the transport
 * publishes. A fake timer, installed through useFakeTimer, writes each requested delay to a log
 * and holds the callback until the test calls fire(), so back-off is tested without waiting. The
 * token helpers build access tokens with chosen claims, and the two log classes collect states and
 * events from the moment they are constructed, so they must exist before the action under test.
 */
#pragma once

#include "transport/application/live_transport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

// A reconnect timer that only records: the test fires it by hand.
struct FakeTimerLog {
    std::vector<std::chrono::milliseconds> starts;
    int cancels = 0;
    // Doubles as the active flag: the timer counts as running exactly while a callback is stored
    // here.
    std::function<void()> pending;

    bool active() const { return static_cast<bool>(pending); }
    void fire()
    {
        // The callback is taken out before it runs, because it may start the timer again. Clearing
        // it afterwards would wipe the newly stored callback.
        auto callback = std::exchange(pending, nullptr);
        QVERIFY(callback);
        callback();
    }
    std::vector<qint64> startSeconds() const
    {
        std::vector<qint64> out;
        for (auto d : starts)
            out.push_back(std::chrono::duration_cast<std::chrono::seconds>(d).count());
        return out;
    }
};

// The transport owns the timer, while the log is shared with the test, which can read and fire it
// from outside.
class FakeReconnectTimer final : public ReconnectTimer {
public:
    explicit FakeReconnectTimer(std::shared_ptr<FakeTimerLog> log)
        : _log(std::move(log))
    {
    }
    // A second start replaces the waiting callback but keeps both delays on record, so two starts
    // in a row still leave one pending reconnect.
    void start(std::chrono::milliseconds delay, std::function<void()> onFire) override
    {
        _log->starts.push_back(delay);
        _log->pending = std::move(onFire);
    }
    void cancel() override
    {
        ++_log->cancels;
        _log->pending = nullptr;
    }
    bool isActive() const override { return _log->active(); }

private:
    std::shared_ptr<FakeTimerLog> _log;
};

inline std::shared_ptr<FakeTimerLog> useFakeTimer(LiveTransport& transport)
{
    auto log = std::make_shared<FakeTimerLog>();
    transport.setReconnectTimerForTesting(std::make_unique<FakeReconnectTimer>(log));
    return log;
}

// A signed-looking access token whose payload carries the given claims.
inline QString tokenWithPayload(const QByteArray& payload)
{
    // Only the middle part depends on the payload. It uses the URL-safe Base64 alphabet without
    // trailing padding, as JWTs do.
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
        + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2lnbmF0dXJl");
}

// Different subjects keep two tokens with the same expiry distinguishable.
inline QString tokenExpiringIn(qint64 seconds, const QString& subject = QStringLiteral("u1"))
{
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + seconds;
    return tokenWithPayload(QJsonDocument(QJsonObject { { "sub", subject }, { "exp", exp } }).toJson(QJsonDocument::Compact));
}

// Every state the transport published, in order.
class StateLog {
public:
    explicit StateLog(LiveTransport& transport)
    {
        QObject::connect(&transport, &LiveTransport::stateChanged, &_context, [this](LiveState s) { states.append(s); });
    }
    QList<LiveState> states;

private:
    // Being declared last, the context is destroyed first, which cuts the connection before the
    // list that the lambda writes to is gone.
    QObject _context;
};

// Every event the transport published, in order.
class EventLog {
public:
    explicit EventLog(LiveTransport& transport)
    {
        QObject::connect(&transport, &LiveTransport::eventReceived, &_context, [this](ServerEventPtr e) { events.append(e); });
    }
    template <class T>
    int count() const
    {
        int n = 0;
        for (const auto& e : events)
            n += std::holds_alternative<T>(*e) ? 1 : 0;
        return n;
    }
    QList<ServerEventPtr> events;

private:
    QObject _context;
};

inline QString authFrame(const QString& token) { return QStringLiteral(R"({"type":"auth","token":")") + token + "\"}"; }

namespace QTest {
template <>
inline char* toString(const LiveState& state)
{
    // QTest releases this string with delete[], which matches the allocation made by qstrdup.
    return qstrdup(liveStateName(state).toLatin1().constData());
}
}
