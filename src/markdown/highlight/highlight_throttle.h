#pragma once

#include <QElapsedTimer>
#include <chrono>
#include <functional>

// Lets a streaming block be recoloured at most once per interval: the first change
// runs at once, later ones within the interval are folded into one run at its end.
// The clock and the timer are injected so that tests step time themselves.
class HighlightThrottle {
public:
    using Clock = std::function<qint64()>;                       // ms, monotonic
    using Schedule = std::function<void(qint64 delayMs)>;       // call fire() after delayMs

    static constexpr std::chrono::milliseconds kInterval { 100 };

    HighlightThrottle(std::function<void()> run, Clock clock, Schedule schedule, std::chrono::milliseconds interval = kInterval);

    // The text changed.
    void changed();
    // The scheduled moment came.
    void fire();
    bool pending() const { return _pending; }

private:
    std::function<void()> _run;
    Clock _clock;
    Schedule _schedule;
    qint64 _interval;
    qint64 _lastRun = -1;
    bool _pending = false;
    bool _scheduled = false;
};
