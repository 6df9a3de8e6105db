#pragma once

#include "core/json/json.h"

#include <QString>

// One conversation of the `sessions` listing: id, message count, last activity
// and title (or first prompt) separated by tabs, ending in a line break.
QString sessionListLine(const Json& item);
