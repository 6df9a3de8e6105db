#include "auth/login_throttle.h"

LoginThrottle::LoginThrottle(int windowSeconds, int maxFailures)
    : _windowMs(qint64(windowSeconds) * 1000)
    , _maxFailures(maxFailures)
{
}

void LoginThrottle::_prune(QList<qint64>& failures, qint64 nowMs) const
{
    while (!failures.isEmpty() && failures.first() <= nowMs - _windowMs)
        failures.removeFirst();
}

qint64 LoginThrottle::lockedForMs(const QString& emailKey, qint64 nowMs)
{
    auto it = _failures.find(emailKey);
    if (it == _failures.end())
        return 0;
    _prune(*it, nowMs);
    if (it->isEmpty()) {
        _failures.erase(it);
        return 0;
    }
    if (it->size() < _maxFailures)
        return 0;
    // Locked until enough failures have aged out to drop below the limit.
    const qint64 releaseAt = (*it)[it->size() - _maxFailures] + _windowMs;
    return qMax<qint64>(1, releaseAt - nowMs);
}

void LoginThrottle::recordFailure(const QString& emailKey, qint64 nowMs)
{
    // Bounded memory when many different e-mails fail: forget what has aged out.
    if (_failures.size() > 10000) {
        for (auto it = _failures.begin(); it != _failures.end();) {
            _prune(*it, nowMs);
            it = it->isEmpty() ? _failures.erase(it) : std::next(it);
        }
    }
    auto& list = _failures[emailKey];
    _prune(list, nowMs);
    list.append(nowMs);
    // Bounded memory: keep only what can matter for the lock.
    while (list.size() > _maxFailures)
        list.removeFirst();
}

void LoginThrottle::clear(const QString& emailKey) { _failures.remove(emailKey); }
