#include "fuzz_input.h"
#include "http/http_types.h"

// Any request body reaching the kernel: it is parsed into an object or refused with
// a 400, and every accessor either answers or refuses with an ApiError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool allowEmpty = data[0] & 1;
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        const JsonBody body = JsonBody::parse(raw, allowEmpty);
        if (!body.raw().is_object())
            __builtin_trap();
        for (const char* key : { "email", "password", "refresh_token", "display_name", "current_password", "new_password",
                 "enabled", "title", "pinned", "role" }) {
            (void)body.has(key);
            try {
                (void)body.requiredString(key);
            } catch (const ApiError& e) {
                if (e.status != 400)
                    __builtin_trap();
            }
            try {
                (void)body.optionalString(key);
            } catch (const ApiError&) {
            }
            try {
                (void)body.optionalBool(key);
            } catch (const ApiError&) {
            }
        }
    } catch (const ApiError& e) {
        if (e.status != 400)
            __builtin_trap();
    }
    return 0;
}
