/*
 * Pairs a client account with a kernel's live channel, so a test can drive the socket by hand and
 * look back at what arrived. signUp settles the auth stack and creates the account; the test then
 * passes token() to the transport's connect and waits for the state it expects. Events and states
 * are appended to vectors as the transport reports them, and the waiting and text helpers read
 * from there. Reconnects hold until the test fires the shared timer, unless it installs another
 * one.
 */
#pragma once

#include "auth_stack.h"
#include "support/kernel_process.h"
#include "transport/application/live_transport.h"
#include "transport/application/reconnect_timer.h"

#include <QTest>
#include <QUuid>
#include <utility>
#include <functional>
#include <memory>
#include <vector>

// A reconnect timer the test fires by hand.
class ManualReconnectTimer final : public ReconnectTimer {
public:
    // Lives behind a shared_ptr, so the test keeps its handle after the transport has taken the
    // timer object.
    struct Shared {
        std::function<void()> pending;
        int starts = 0;
        // Runs the pending shot, which may start the timer again.
        bool fire()
        {
            // Emptied before the shot runs: a shot that starts the timer again stores its
            // successor here, and clearing afterwards would lose it.
            auto shot = std::exchange(pending, nullptr);
            if (shot)
                shot();
            return static_cast<bool>(shot);
        }
    };
    explicit ManualReconnectTimer(std::shared_ptr<Shared> shared)
        : _shared(std::move(shared))
    {
    }
    // The delay is ignored, and a second start replaces the pending shot.
    void start(std::chrono::milliseconds, std::function<void()> onFire) override
    {
        ++_shared->starts;
        _shared->pending = std::move(onFire);
    }
    void cancel() override { _shared->pending = nullptr; }
    bool isActive() const override { return static_cast<bool>(_shared->pending); }

private:
    std::shared_ptr<Shared> _shared;
};

// A signed-up account on a running kernel and the live transport over it, wired to
// the auth controller's refresh the way start-up wires it.
class LiveStack {
public:
    LiveStack(const KernelProcess& kernel, const QString& prefsPath)
        : auth(kernel.url().toString(), prefsPath)
        , transport(KernelApiConfig(kernel.url().toString()))
    {
        QObject::connect(&transport, &LiveTransport::eventReceived, [this](ServerEventPtr e) { events.push_back(e); });
        QObject::connect(&transport, &LiveTransport::stateChanged, [this](LiveState s) { states.push_back(s); });
        transport.setRefreshAccess([this]() -> QCoro::Task<LiveRefreshOutcome> { return refreshForTransport(); });
        // Member initialisers run before this body, so timer is already set.
        transport.setReconnectTimerForTesting(std::make_unique<ManualReconnectTimer>(timer));
    }

    bool signUp()
    {
        if (!auth.startAndSettle())
            return false;
        return waitForTask(auth.controller.signup(std::nullopt, uniqueEmail(), QStringLiteral("correct horse battery")));
    }
    QString token() const { return auth.controller.currentToken().value_or(QString()); }

    // Counts on entry, so failed refreshes count too. Refreshes made for HTTP requests do not pass
    // through here.
    QCoro::Task<LiveRefreshOutcome> refreshForTransport()
    {
        ++refreshes;
        const RefreshOutcome outcome = co_await auth.controller.refreshAccessToken();
        if (const auto* ok = std::get_if<RefreshOk>(&outcome))
            co_return LiveRefreshOutcome::ok(ok->accessToken);
        if (const auto* rejected = std::get_if<RefreshAuthRejected>(&outcome))
            co_return LiveRefreshOutcome::authRejected(rejected->reason);
        co_return LiveRefreshOutcome::transientError();
    }

    // Looks at the current state only; a state passed through between two checks is found in
    // states.
    bool waitForState(LiveState state, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return transport.state() == state; }, timeoutMs);
    }

    // An empty session id matches events of any session.
    template <class T>
    std::vector<T> eventsOf(const QString& sessionId = {}) const
    {
        std::vector<T> out;
        for (const auto& e : events)
            if (const auto* v = std::get_if<T>(e.get()))
                if (sessionId.isEmpty() || sessionIdOf(*e) == sessionId)
                    out.push_back(*v);
        return out;
    }
    // count is a total since construction, not a number of new events: with two already held, pass
    // 3 to wait for the next.
    template <class T>
    bool waitForEvent(const QString& sessionId = {}, int timeoutMs = 10000, size_t count = 1)
    {
        return QTest::qWaitFor([&] { return eventsOf<T>(sessionId).size() >= count; }, timeoutMs);
    }

    // Joins the deltas of all answers in the session, so measure the length first to isolate a
    // later one.
    QString answerText(const QString& sessionId) const
    {
        QString text;
        for (const auto& d : eventsOf<ContentDelta>(sessionId))
            text += d.delta;
        return text;
    }

    // Opens a conversation and sends one message in it; yields the message id.
    QString ask(const QString& sessionId, const QString& text)
    {
        transport.send(StartSessionEvent { sessionId });
        const QString messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        transport.send(UserInputEvent { sessionId, text, QStringLiteral("en"), messageId, {} });
        return messageId;
    }

    AuthStack auth;
    LiveTransport transport;
    std::shared_ptr<ManualReconnectTimer::Shared> timer = std::make_shared<ManualReconnectTimer::Shared>();
    std::vector<ServerEventPtr> events;
    std::vector<LiveState> states;
    int refreshes = 0;
};

inline QString newSessionId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
