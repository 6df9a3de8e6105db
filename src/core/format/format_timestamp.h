#pragma once

#include <QString>

// An ISO-8601 date-time as local "yyyy-MM-dd HH:mm"; any other text comes back unchanged.
QString formatTimestamp(const QString& text);
