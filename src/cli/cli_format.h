#pragma once

#include "core/json/json.h"

#include <QString>

// A JSON value on one line, cut with an ellipsis after limit characters.
QString compact(const Json& value, int limit = 160);
// Line breaks turned into spaces, surrounding blanks trimmed.
QString oneLine(QString text);
