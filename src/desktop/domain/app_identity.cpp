/*
 * Supplies the version from ORVANE_VERSION, which must be a string literal.
 */
#include "desktop/domain/app_identity.h"

QString appIdentity::version()
{
    return QStringLiteral(ORVANE_VERSION);
}
