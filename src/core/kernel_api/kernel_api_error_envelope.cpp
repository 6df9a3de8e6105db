/*
 * Accepts an error body in two shapes, nested and flat, and reduces both to a code and a message.
 * A body that fits neither gives nothing, so the caller must have a fallback.
 */
#include "core/kernel_api/kernel_api_error_envelope.h"

namespace {

// "retryable" and "trace_id" are optional but must have their types when present.
bool optionalMembersValid(const Json& obj)
{
    if (const Json* r = json::member(obj, "retryable"); r && !r->is_boolean())
        return false;
    if (const Json* t = json::member(obj, "trace_id"); t && !t->is_string())
        return false;
    return true;
}

} // namespace

std::optional<KernelApiErrorEnvelope> KernelApiErrorEnvelope::tryParse(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const Json* error = json::member(value, "error");
    if (!error)
        return std::nullopt;

    // Nested shape: {"error": {"code": "x", "message": "y"}} gives code x and message y.
    if (error->is_object()) {
        auto code = json::string(*error, "code");
        auto message = json::string(*error, "message");
        if (!code || !message || !optionalMembersValid(*error))
            return std::nullopt;
        return KernelApiErrorEnvelope { *code, *message };
    }

    // Flat shape: {"error": "x", "message": "y"} gives the same result. The optional members then
    // sit beside "error", so the outer object is checked.
    if (error->is_string()) {
        auto message = json::string(value, "message");
        if (!message || !optionalMembersValid(value))
            return std::nullopt;
        return KernelApiErrorEnvelope { toQ(error->get<std::string>()), *message };
    }
    return std::nullopt;
}

QString KernelApiErrorEnvelope::toString() const
{
    return QStringLiteral("KernelApiError(") + code + QStringLiteral(": ") + message + QLatin1Char(')');
}
