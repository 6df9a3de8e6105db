/*
 * Lets synchronous test code wait for a coroutine. Both overloads wrap the task in a runner
 * coroutine that stores the outcome in shared state and quits a nested event loop. The caller then
 * turns that state into a return value, the task's own exception or a timeout error.
 */
#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Drives a coroutine to its end in a nested event loop and rethrows what it threw.
// (QCoro::waitFor never returns when the task throws, so tests use this instead.)
namespace testing_detail {
// Held by shared_ptr in both the waiting function and the runner, because after a timeout the
// runner may resume when the function has already left.
struct WaitState {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
};
}

template <class T>
T waitForTask(QCoro::Task<T> task, int timeoutMs = 60000)
{
    auto state = std::make_shared<testing_detail::WaitState>();
    auto result = std::make_shared<std::optional<T>>();
    // The lambda captures nothing and takes everything by value: parameters are copied into the
    // coroutine frame, while captures would die with the lambda object.
    auto runner = [](QCoro::Task<T> task, std::shared_ptr<testing_detail::WaitState> state,
                      std::shared_ptr<std::optional<T>> result) -> QCoro::Task<void> {
        try {
            *result = co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        state->loop.quit();
    };
    runner(std::move(task), state, result);
    // The task may finish without suspending, and a quit() before exec() has no effect, so
    // entering the loop then would wait for the whole timeout.
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("waitForTask: timed out");
    // Checked before the result is read, since the optional is empty when the task threw.
    if (state->error)
        std::rethrow_exception(state->error);
    return std::move(**result);
}

inline void waitForTask(QCoro::Task<void> task, int timeoutMs = 60000)
{
    auto state = std::make_shared<testing_detail::WaitState>();
    auto runner = [](QCoro::Task<void> task, std::shared_ptr<testing_detail::WaitState> state) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        state->loop.quit();
    };
    runner(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("waitForTask: timed out");
    if (state->error)
        std::rethrow_exception(state->error);
}
