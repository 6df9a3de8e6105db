/*
 * Reads single members out of a parsed frame, so that decoding gets either a typed value or an
 * exception naming the key. Each reader looks its member up with find; all but anyValue then
 * settle the missing or null case, test the type and convert. The readers that hand back whole
 * JSON values move them out of the frame, so a member taken that way must not be read a second
 * time.
 */
#include "transport/domain/server_event_members.h"

#include "core/json/lone_surrogates.h"
#include "transport/domain/server_event.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void fail(const char* key, const char* rule)
{
    throw ServerEventFormatError(std::string("member \"") + key + "\" " + rule);
}

// A missing member and an explicit null count as the same thing for the optional readers.
bool absent(const Json* m) { return m == nullptr || m->is_null(); }

} // namespace

namespace server_event_members {

// The pointer leads into obj itself, which lets callers move the value out; a frame that is no
// object simply looks as if it had no members.
Json* find(Json& obj, const char* key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

QString requiredString(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (!m || !m->is_string())
        fail(key, "must be a string");
    return toQ(m->get_ref<const std::string&>());
}

// Differs from requiredString only in the conversion at the end; the type rule and the error text
// are the same.
QString requiredPiece(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (!m || !m->is_string())
        fail(key, "must be a string");
    return json::textKeepingHalves(m->get_ref<const std::string&>());
}

std::optional<QString> optionalString(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (!m->is_string())
        fail(key, "must be a string or null");
    return toQ(m->get_ref<const std::string&>());
}

bool requiredBool(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (!m || !m->is_boolean())
        fail(key, "must be a boolean");
    return m->get<bool>();
}

std::optional<bool> optionalBool(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (!m->is_boolean())
        fail(key, "must be a boolean or null");
    return m->get<bool>();
}

std::optional<qint64> optionalInt(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    // Unsigned values also pass is_number_integer, so they are handled first: 9223372036854775808
    // would otherwise wrap to a negative number instead of failing.
    if (m->is_number_unsigned()) {
        const auto u = m->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            fail(key, "must be a 64-bit integer");
        return static_cast<qint64>(u);
    }
    if (!m->is_number_integer())
        fail(key, "must be an integer or null");
    return m->get<qint64>();
}

std::optional<qint64> optionalNumberAsInt(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (!m->is_number())
        fail(key, "must be a number or null");
    if (m->is_number_unsigned()) {
        const auto u = m->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : static_cast<qint64>(u);
    }
    if (m->is_number_integer())
        return m->get<qint64>();
    const double d = m->get<double>();
    if (!std::isfinite(d))
        fail(key, "must be a finite number");
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting a double outside the target range is undefined, so both limits are tested before the
    // cast. 1e300 gives the maximum, while 2.9 becomes 2 and -2.9 becomes -2.
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

Json optionalObject(Json& obj, const char* key)
{
    Json* m = find(obj, key);
    if (absent(m))
        return Json::object();
    if (!m->is_object())
        fail(key, "must be an object or null");
    return std::move(*m);
}

std::vector<Json> objectList(Json& obj, const char* key)
{
    Json* m = find(obj, key);
    if (absent(m))
        return {};
    if (!m->is_array())
        fail(key, "must be a list or null");
    std::vector<Json> out;
    for (Json& element : *m) {
        // From a list holding a number, an object and a null, just the object is moved out.
        if (element.is_object())
            out.push_back(std::move(element));
    }
    return out;
}

Json anyValue(Json& obj, const char* key)
{
    Json* m = find(obj, key);
    return m ? std::move(*m) : Json();
}

} // namespace server_event_members
