/*
 * Parses an ISO 8601 time, first with milliseconds and then without, and formats it in the
 * device's time zone.
 */
#include "sessions/domain/session_time_label.h"

#include <QDateTime>

QString sessionTimeLabel(const QString& iso)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid())
        return iso;
    // At UTC+8, 01:05Z on 7 March reads "3/7 09:05".
    const QDateTime local = when.toLocalTime();
    return QStringLiteral("%1/%2 %3:%4")
        .arg(local.date().month())
        .arg(local.date().day())
        .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}
