#pragma once

#include "core/json/json.h"

#include <QString>

// The text of the approval dialog's input box.
struct ToolApprovalText {
    // One "key: value" line per input member in the input's order; a value
    // longer than 200 UTF-16 units is cut and ends in "...". `noInput` is the
    // localized text for an empty input.
    static QString _formatInput(const Json& input, const QString& noInput);
};
