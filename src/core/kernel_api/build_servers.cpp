/*
 * Joins two host macros to scheme and port; both must be string literals, as QStringLiteral works
 * at compile time.
 */
#include "core/kernel_api/build_servers.h"

#include "core/kernel_api/build_servers_config.h"

namespace buildServers {
QString defaultServerHost() { return QStringLiteral(ORVANE_DEFAULT_SERVER_HOST); }
QString defaultServerBaseUrl() { return QStringLiteral("https://") + defaultServerHost(); }
QString secondServerBaseUrl() { return QStringLiteral("https://" ORVANE_SECOND_SERVER_HOST ":7443"); }
}
