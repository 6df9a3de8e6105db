#pragma once

#include <QString>

// How the desktop knows the app: the id names the desktop entry, the icons and the
// metainfo file, so the launcher, the notifications and the window match up.
namespace appIdentity {

inline QString applicationId() { return QStringLiteral("app.orvane.Desktop"); }
inline QString displayName() { return QStringLiteral("Orvane"); }
QString version();

} // namespace appIdentity
