#pragma once

#include "core/json/json.h"

#include <QVariant>

// JSON values as QML reads them: objects as maps, arrays as lists, null as an
// invalid QVariant.
QVariant jsonToVariant(const Json& value);
