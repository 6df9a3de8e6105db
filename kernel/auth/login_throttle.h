#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Failed sign-ins per e-mail in a sliding window: the fifth failure within the
// window locks that e-mail until the oldest of those failures leaves the window.
class LoginThrottle {
public:
    explicit LoginThrottle(int windowSeconds, int maxFailures = 5);

    // Milliseconds until the e-mail may try again, or 0 when it may try now.
    qint64 lockedForMs(const QString& emailKey, qint64 nowMs);
    void recordFailure(const QString& emailKey, qint64 nowMs);
    void clear(const QString& emailKey);

private:
    void _prune(QList<qint64>& failures, qint64 nowMs) const;

    qint64 _windowMs;
    int _maxFailures;
    QHash<QString, QList<qint64>> _failures;
};
