/*
 * Creates the client it owns with a callback that returns an empty optional.
 */
#include "onboarding/data/invite_api.h"

#include "core/kernel_api/kernel_api_http_client.h"

InviteApi::InviteApi(const KernelApiConfig& config)
    : _client(std::make_unique<KernelApiHttpClient>(config, [] { return std::optional<QString>(); }))
{
}

// Defined here because unique_ptr needs the complete client type to delete it.
InviteApi::~InviteApi() = default;
