#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// One quota period.
struct UsageBucket {
    qint64 used = 0;              // tokens used in the period
    std::optional<qint64> limit;  // none: no quota
    std::optional<QString> resetAt; // ISO 8601 text as sent; none: never resets

    // Null counts as absent; any other wrong type throws ContractException.
    static UsageBucket fromJson(const Json& json);
    Json toJson() const;

    // Whether a bar is drawn: only against a quota of at least one token.
    bool hasBar() const { return limit && *limit >= 1; }
    // used ÷ limit clamped to 0…1; 0 without a bar.
    double fraction() const;

    bool operator==(const UsageBucket&) const = default;
};

struct Usage {
    UsageBucket day;
    UsageBucket month;

    // Both "day" and "month" are required objects.
    static Usage fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Usage&) const = default;
};
