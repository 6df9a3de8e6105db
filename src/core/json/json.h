#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Ordered JSON: keeps member order as read and as written, and tells 1 from 1.0.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Typed member access that yields nothing for an absent or wrongly typed member.
namespace json {

inline const Json* member(const Json& obj, const char* key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

inline std::optional<QString> string(const Json& obj, const char* key)
{
    const Json* m = member(obj, key);
    if (!m || !m->is_string())
        return std::nullopt;
    return toQ(m->get<std::string>());
}

inline std::optional<bool> boolean(const Json& obj, const char* key)
{
    const Json* m = member(obj, key);
    if (!m || !m->is_boolean())
        return std::nullopt;
    return m->get<bool>();
}

// Integers only: 3.0 is a fraction on the wire and is not accepted.
inline std::optional<qint64> integer(const Json& obj, const char* key)
{
    const Json* m = member(obj, key);
    if (!m || !m->is_number_integer())
        return std::nullopt;
    return m->get<qint64>();
}

// Any number, read as an integer: 3.7 and 1e3 are 3 and 1000 (truncated toward
// zero); values past the 64-bit range saturate.
inline std::optional<qint64> numberAsInt(const Json& obj, const char* key)
{
    const Json* m = member(obj, key);
    if (!m || !m->is_number())
        return std::nullopt;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (m->is_number_unsigned()) {
        const auto u = m->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<qint64>(u);
    }
    if (m->is_number_integer())
        return m->get<qint64>();
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    const double d = m->get<double>();
    if (d >= kLimit)
        return kMax;
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

inline Json str(const QString& s) { return Json(s.toStdString()); }

} // namespace json
