#pragma once

#include <QString>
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

// Any number, read as an integer (fractions are truncated toward zero).
inline std::optional<qint64> numberAsInt(const Json& obj, const char* key)
{
    const Json* m = member(obj, key);
    if (!m || !m->is_number())
        return std::nullopt;
    if (m->is_number_float())
        return static_cast<qint64>(m->get<double>());
    return m->get<qint64>();
}

inline Json str(const QString& s) { return Json(s.toStdString()); }

} // namespace json
