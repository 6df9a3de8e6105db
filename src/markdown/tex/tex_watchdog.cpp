/*
 * Runs a single thread that sleeps until it is armed, then waits for the deadline and calls the
 * stop action if nobody disarmed it first. The fields shared with that thread are read and written
 * under _mutex, and _changed wakes it when it is armed or told to quit.
 */
#include "markdown/tex/tex_watchdog.h"

// _thread is the last member declared, so the fields _watch() reads are initialised before it
// starts.
TexWatchdog::TexWatchdog()
    : _thread([this] { _watch(); })
{
}

TexWatchdog::~TexWatchdog()
{
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _changed.notify_all();
    _thread.join();
}

// stop runs on the watchdog thread with _mutex held, so it must not call arm() or disarm(): that
// would deadlock.
void TexWatchdog::arm(std::chrono::milliseconds limit, std::function<void()> stop)
{
    {
        std::lock_guard lock(_mutex);
        _stop = std::move(stop);
        _deadline = std::chrono::steady_clock::now() + limit;
        _armed = true;
    }
    _changed.notify_all();
}

void TexWatchdog::disarm()
{
    // No wake-up is needed: at the old deadline the thread finds _armed false and goes back to
    // waiting.
    std::lock_guard lock(_mutex);
    _armed = false;
    _stop = nullptr;
}

void TexWatchdog::_watch()
{
    std::unique_lock lock(_mutex);
    while (!_quit) {
        if (!_armed) {
            _changed.wait(lock);
            continue;
        }
        // The wait gives up the lock, so disarm() or a new arm() may have come in between; _armed
        // and the current deadline are therefore tested again.
        if (_changed.wait_until(lock, _deadline) == std::cv_status::timeout && _armed
            && std::chrono::steady_clock::now() >= _deadline) {
            // Runs under the lock, so that disarm() cannot return while it runs.
            if (_stop)
                _stop();
            _armed = false;
            _stop = nullptr;
        }
    }
}
