#pragma once

#include <QString>

// The built-in servers of this build.
namespace buildServers {
QString defaultServerHost();      // the one host that never gets a port
QString defaultServerBaseUrl();   // https://<default host>
QString secondServerBaseUrl();    // https://<second host>:7443
}
