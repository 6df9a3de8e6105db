#include "core/kernel_api/kernel_api_error_envelope.h"
#include "fuzz_input.h"

// The error body of any failed request: an envelope or nothing, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<Json> json = fuzzJson(data, size);
    if (!json)
        return 0;
    if (const auto envelope = KernelApiErrorEnvelope::tryParse(*json))
        (void)envelope->toString();
    return 0;
}
