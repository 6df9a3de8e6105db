/*
 * Appends one row per recorded use and sums the rows on demand, so no running total has to be
 * reset when a period ends. A start function gives the lower bound for usedSince, and its "next"
 * counterpart gives the moment that period is over.
 */
#include "store/usage_store.h"

#include <QDateTime>

UsageStore::UsageStore(Database& db)
    : _db(db)
{
}

void UsageStore::record(const QString& identityId, qint64 at, qint64 promptTokens, qint64 completionTokens)
{
    _db.exec(QStringLiteral("INSERT INTO usage_events (identity_id, at, prompt_tokens, completion_tokens) VALUES (?, ?, ?, ?)"),
        { identityId, at, promptTokens, completionTokens });
}

qint64 UsageStore::usedSince(const QString& identityId, qint64 fromMs)
{
    // COALESCE turns the NULL that SUM gives over no rows into 0. An event exactly at fromMs
    // counts.
    return _db.scalar(QStringLiteral("SELECT COALESCE(SUM(prompt_tokens + completion_tokens), 0) FROM usage_events "
                                     "WHERE identity_id = ? AND at >= ?"),
                  { identityId, fromMs })
        .toLongLong();
}

namespace {
QDateTime utc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
}

qint64 UsageStore::startOfDay(qint64 nowMs)
{
    return QDateTime(utc(nowMs).date(), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

qint64 UsageStore::startOfNextDay(qint64 nowMs)
{
    return QDateTime(utc(nowMs).date().addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

qint64 UsageStore::startOfMonth(qint64 nowMs)
{
    const QDate d = utc(nowMs).date();
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

qint64 UsageStore::startOfNextMonth(qint64 nowMs)
{
    const QDate d = utc(nowMs).date();
    // Adding the month to day 1 keeps the result on day 1: 31 January becomes 1 January, then 1
    // February.
    return QDateTime(QDate(d.year(), d.month(), 1).addMonths(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}
