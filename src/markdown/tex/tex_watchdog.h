#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Stops a call that runs too long: arm() before the call, disarm() after it. When
// the limit passes while armed, the watchdog's own thread runs the stop action.
class TexWatchdog {
public:
    TexWatchdog();
    ~TexWatchdog();
    TexWatchdog(const TexWatchdog&) = delete;
    TexWatchdog& operator=(const TexWatchdog&) = delete;

    void arm(std::chrono::milliseconds limit, std::function<void()> stop);
    // After this returns the stop action of the last arm() no longer runs.
    void disarm();

private:
    void _watch();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::function<void()> _stop;
    std::chrono::steady_clock::time_point _deadline;
    bool _armed = false;
    bool _quit = false;
    std::thread _thread;
};
