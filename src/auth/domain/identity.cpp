/*
 * Converts an Identity from and to JSON under the same member names, so that fromJson can read
 * back what toJson writes.
 */
#include "auth/domain/identity.h"

#include "core/kernel_api/kernel_api_exception.h"

Identity Identity::fromJson(const Json& value)
{
    const auto id = json::string(value, "id");
    const auto email = json::string(value, "email");
    const auto role = json::string(value, "role");
    const auto tenantId = json::string(value, "tenant_id");
    // The four are judged together, so the exception does not say which one was missing.
    if (!id || !email || !role || !tenantId)
        throw ContractException(QStringLiteral("identity payload missing required fields"));
    // A present but non-text optional member carries nothing we could show: read it as absent.
    return Identity { *id, *email, json::string(value, "display_name"), *role, *tenantId,
        json::string(value, "tenant_slug") };
}

Json Identity::toJson() const
{
    Json out = Json::object();
    out["id"] = toStd(id);
    out["email"] = toStd(email);
    // An absent optional is left out rather than written as null, and fromJson then reads it as
    // absent again.
    if (displayName)
        out["display_name"] = toStd(*displayName);
    out["role"] = toStd(role);
    out["tenant_id"] = toStd(tenantId);
    if (tenantSlug)
        out["tenant_slug"] = toStd(*tenantSlug);
    return out;
}
