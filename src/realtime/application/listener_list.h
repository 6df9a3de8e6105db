#pragma once

#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

// Callbacks that callers add and later remove by the id add() gave them.
// call() runs them in the order they were added.
template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;
    using Id = quint64;

    Id add(Listener listener)
    {
        _listeners.emplace_back(++_lastId, std::move(listener));
        return _lastId;
    }

    bool remove(Id id)
    {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (it->first == id) {
                _listeners.erase(it);
                return true;
            }
        }
        return false;
    }

    // Runs over a copy, so a listener that (against the rules) changes the list
    // cannot invalidate the iteration.
    void call(const Args&... args) const
    {
        const auto listeners = _listeners;
        for (const auto& entry : listeners)
            entry.second(args...);
    }

    std::size_t size() const { return _listeners.size(); }

private:
    std::vector<std::pair<Id, Listener>> _listeners;
    Id _lastId = 0;
};
