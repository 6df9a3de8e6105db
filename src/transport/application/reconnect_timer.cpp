/*
 * Holds one pending callback on a single-shot QTimer, so starting again replaces both the deadline
 * and the callback.
 */
#include "transport/application/reconnect_timer.h"

#include <QTimer>

namespace {

class QtReconnectTimer final : public ReconnectTimer {
public:
    QtReconnectTimer()
    {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            // The callback may start the timer again; hand it over first.
            auto fire = std::exchange(_onFire, nullptr);
            if (fire)
                fire();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> onFire) override
    {
        // Starting a running QTimer restarts its countdown, so the replaced callback can no longer
        // fire.
        _onFire = std::move(onFire);
        _timer.start(delay);
    }

    void cancel() override
    {
        _timer.stop();
        // Clearing the callback also releases whatever it captured.
        _onFire = nullptr;
    }

    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
    std::function<void()> _onFire;
};

} // namespace

std::unique_ptr<ReconnectTimer> makeQtReconnectTimer()
{
    return std::make_unique<QtReconnectTimer>();
}
