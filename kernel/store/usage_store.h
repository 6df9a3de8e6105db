#pragma once

#include "store/database.h"

#include <QString>

// Token use of the demo agent per identity, summed over calendar periods in UTC.
class UsageStore {
public:
    explicit UsageStore(Database& db);

    void record(const QString& identityId, qint64 at, qint64 promptTokens, qint64 completionTokens);
    qint64 usedSince(const QString& identityId, qint64 fromMs);

    // Period bounds in milliseconds since the epoch, UTC.
    static qint64 startOfDay(qint64 nowMs);
    static qint64 startOfNextDay(qint64 nowMs);
    static qint64 startOfMonth(qint64 nowMs);
    static qint64 startOfNextMonth(qint64 nowMs);

private:
    Database& _db;
};
