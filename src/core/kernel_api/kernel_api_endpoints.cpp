/*
 * Composes request paths relative to the server's base address, with page sizes fixed here and a
 * cursor added only when there is one.
 */
#include "core/kernel_api/kernel_api_endpoints.h"

#include <QUrlQuery>

namespace {

// Keeps characters such as & and = in a cursor from being read as query syntax: "a+b=" becomes
// "a%2Bb%3D". The result is pure ASCII, so fromLatin1 loses nothing.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

namespace KernelApiEndpoints {

QString sessionsList(const std::optional<QString>& cursor)
{
    QString path = QStringLiteral("/v1/sessions?limit=100");
    if (cursor)
        path += QStringLiteral("&cursor=") + encoded(*cursor);
    return path;
}

QString sessionById(const QString& id) { return QStringLiteral("/v1/sessions/") + id; }

QString sessionTranscript(const QString& id, const std::optional<QString>& cursor, const QString& direction)
{
    QString path = QStringLiteral("/v1/sessions/") + id + QStringLiteral("/transcript?limit=50");
    if (cursor)
        path += QStringLiteral("&cursor=") + encoded(*cursor);
    // Only "before" is sent; for any other value the parameter is left out.
    if (direction == QLatin1String("before"))
        path += QStringLiteral("&direction=before");
    return path;
}

QString adminIdentityById(const QString& id) { return QStringLiteral("/v1/admin/identities/") + id; }
QString adminIdentityPassword(const QString& id) { return adminIdentityById(id) + QStringLiteral("/password"); }
QString adminIdentityRole(const QString& id) { return adminIdentityById(id) + QStringLiteral("/role"); }

}
