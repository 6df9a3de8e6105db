#include "auth/application/one_shot_timer.h"

QtOneShotTimer::QtOneShotTimer()
{
    _timer.setSingleShot(true);
    // Long delays (an hour) must not drift: the coarse default allows 5 %.
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        // The callback may start the timer again; call a copy.
        auto callback = _onTimeout;
        if (callback)
            callback();
    });
}

void QtOneShotTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout)
{
    _onTimeout = std::move(onTimeout);
    _timer.start(delay);
}

void QtOneShotTimer::cancel()
{
    _timer.stop();
    _onTimeout = nullptr;
}
