/*
 * Builds the two policy page addresses by appending fixed paths to the default server's base
 * address.
 */
#include "privacy/domain/policy_config.h"

#include "core/kernel_api/build_servers.h"

PolicyConfig PolicyConfig::fromBuild()
{
    const QString base = buildServers::defaultServerBaseUrl();
    return PolicyConfig { base + QStringLiteral("/privacy"), base + QStringLiteral("/terms") };
}
