#include "auth/application/one_shot_timer.h"

#include <algorithm>
#include <limits>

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
    // QTimer takes int milliseconds; a longer delay would wrap around to a negative one.
    constexpr std::chrono::milliseconds longest(std::numeric_limits<int>::max());
    _timer.start(std::clamp(delay, std::chrono::milliseconds(0), longest));
}

void QtOneShotTimer::cancel()
{
    _timer.stop();
    _onTimeout = nullptr;
}
