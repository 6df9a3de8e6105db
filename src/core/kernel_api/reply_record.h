#pragma once

#include "core/json/json.h"
#include "core/kernel_api/kernel_api_exception.h"

#include <QString>
#include <optional>

// Member readers for the records of the kernel's replies: a missing required
// member or a wrong type is a broken reply, named by its record and member.
namespace replyRecord {

[[noreturn]] inline void fail(const char* record, const char* what)
{
    throw ContractException(QLatin1String(record) + QStringLiteral(": bad ") + QLatin1String(what));
}

inline QString requiredString(const Json& json, const char* record, const char* key)
{
    const auto value = json::string(json, key);
    if (!value)
        fail(record, key);
    return *value;
}

// Absent and null are the same.
inline std::optional<QString> optionalString(const Json& json, const char* record, const char* key)
{
    const Json* m = json::member(json, key);
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_string())
        fail(record, key);
    return toQ(m->get<std::string>());
}

inline std::optional<qint64> optionalInteger(const Json& json, const char* record, const char* key)
{
    const Json* m = json::member(json, key);
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_number_integer())
        fail(record, key);
    return m->get<qint64>();
}

inline void putOptional(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::str(*value);
}

} // namespace replyRecord
