#pragma once

#include <QString>

// The list's time column: an ISO 8601 time in local time as "M/d HH:mm" (month
// and day unpadded, hour and minute two digits, e.g. "3/7 09:05"); text that is
// not such a time comes back unchanged.
QString sessionTimeLabel(const QString& iso);
