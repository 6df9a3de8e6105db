#pragma once

#include "core/kernel_api/kernel_api_config.h"

#include <memory>

class KernelApiHttpClient;

// Holds an HTTP client of its own for invitation calls; nothing calls it yet.
class InviteApi {
public:
    explicit InviteApi(const KernelApiConfig& config);
    ~InviteApi();

private:
    std::unique_ptr<KernelApiHttpClient> _client;
};
