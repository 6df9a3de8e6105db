/*
 * Converts the day and month usage to and from JSON and works out how full a quota is.
 */
#include "account/domain/usage.h"

#include "core/kernel_api/reply_record.h"

#include <algorithm>

using namespace replyRecord;

UsageBucket UsageBucket::fromJson(const Json& json)
{
    constexpr const char* kRecord = "usage bucket";
    if (!json.is_object())
        fail(kRecord, "object");
    UsageBucket b;
    // A missing count becomes 0, while a missing limit stays empty and means no quota.
    b.used = optionalInteger(json, kRecord, "used").value_or(0);
    b.limit = optionalInteger(json, kRecord, "limit");
    b.resetAt = optionalString(json, kRecord, "reset_at");
    return b;
}

Json UsageBucket::toJson() const
{
    Json out = Json::object();
    out["used"] = used;
    if (limit)
        out["limit"] = *limit;
    putOptional(out, "reset_at", resetAt);
    return out;
}

double UsageBucket::fraction() const
{
    // Guards the division: without a limit of at least 1 there is nothing to divide by.
    if (!hasBar())
        return 0.0;
    // 250 of 1000 gives 0.25; 1500 of 1000 would be 1.5 and is cut to 1.0.
    return std::clamp(double(used) / double(*limit), 0.0, 1.0);
}

Usage Usage::fromJson(const Json& json)
{
    constexpr const char* kRecord = "usage";
    const Json* day = json::member(json, "day");
    const Json* month = json::member(json, "month");
    // The null test must come first, since an absent member has no type to ask for.
    if (!day || !day->is_object())
        fail(kRecord, "day");
    if (!month || !month->is_object())
        fail(kRecord, "month");
    return Usage { UsageBucket::fromJson(*day), UsageBucket::fromJson(*month) };
}

Json Usage::toJson() const
{
    Json out = Json::object();
    out["day"] = day.toJson();
    out["month"] = month.toJson();
    return out;
}
