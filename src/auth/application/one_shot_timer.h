#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

// The refresh timer, behind a seam so that tests can check delays and fire it
// without waiting for the clock.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Replaces any pending shot.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer();

    void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
    void cancel() override;
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
    std::function<void()> _onTimeout;
};
