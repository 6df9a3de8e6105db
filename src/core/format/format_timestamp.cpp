/*
 * Parses an ISO date-time and writes it in the machine's own time zone, without seconds.
 */
#include "core/format/format_timestamp.h"

#include <QDateTime>

QString formatTimestamp(const QString& text)
{
    if (text.isEmpty())
        return text;
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return text;
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
