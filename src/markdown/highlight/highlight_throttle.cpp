/*
 * Decides for each change whether to run now or leave it to one scheduled run, which fire()
 * performs.
 */
#include "markdown/highlight/highlight_throttle.h"

HighlightThrottle::HighlightThrottle(std::function<void()> run, Clock clock, Schedule schedule, std::chrono::milliseconds interval)
    : _run(std::move(run))
    , _clock(std::move(clock))
    , _schedule(std::move(schedule))
    , _interval(interval.count())
{
}

void HighlightThrottle::changed()
{
    const qint64 now = _clock();
    if (_lastRun < 0 || now - _lastRun >= _interval) {
        if (!_scheduled) {
            _lastRun = now;
            _pending = false;
            _run();
            return;
        }
    }
    // With an interval of 100, a run at 0 and changes at 30 and 60, the first schedules a delay of
    // 70 and the second only stays pending.
    _pending = true;
    if (!_scheduled) {
        _scheduled = true;
        _schedule(_lastRun + _interval - now);
    }
}

void HighlightThrottle::fire()
{
    _scheduled = false;
    if (!_pending)
        return;
    _pending = false;
    _lastRun = _clock();
    _run();
}
