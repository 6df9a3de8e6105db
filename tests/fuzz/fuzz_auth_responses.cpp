#include "auth/domain/auth_responses.h"
#include "auth/domain/identity.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "fuzz_input.h"

// The identity, login and refresh bodies: each decoder yields a value or throws the
// contract error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<Json> json = fuzzJson(data, size);
    if (!json)
        return 0;
    try {
        const Identity identity = Identity::fromJson(*json);
        // What is written back must read back the same.
        if (!(Identity::fromJson(identity.toJson()) == identity))
            __builtin_trap();
    } catch (const KernelApiException&) {
    }
    try {
        (void)AuthLoginResponse::fromJson(*json);
    } catch (const KernelApiException&) {
    }
    try {
        (void)AuthRefreshResponse::fromJson(*json);
    } catch (const KernelApiException&) {
    }
    return 0;
}
