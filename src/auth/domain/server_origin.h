#pragma once

#include <QString>

// The origin of a server base URL: lower-case scheme and host and the port, the
// default port of the scheme filled in ("https://kernel.example:443"). Two base URLs
// name the same server exactly when their origins are equal. Text that is not an
// http(s) URL with a host yields the empty text.
QString serverOrigin(const QString& baseUrl);
