#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The transport's one pending reconnect. Tests replace it to run the back-off
// schedule without waiting.
class ReconnectTimer {
public:
    virtual ~ReconnectTimer() = default;
    // Replaces whatever was pending.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> onFire) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// A single-shot QTimer on the calling thread's event loop.
std::unique_ptr<ReconnectTimer> makeQtReconnectTimer();
