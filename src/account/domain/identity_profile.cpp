/*
 * Reads the profile from a kernel reply, checking required members, and writes the kept ones back
 * to JSON.
 */
#include "account/domain/identity_profile.h"

#include "core/kernel_api/reply_record.h"

using namespace replyRecord;

IdentityProfile IdentityProfile::fromJson(const Json& json)
{
    constexpr const char* kRecord = "profile";
    if (!json.is_object())
        fail(kRecord, "object");
    // Called only for its check: the id must be present, but its value is dropped. The same goes
    // for tenant_id below.
    requiredString(json, kRecord, "id");
    IdentityProfile p;
    p.email = requiredString(json, kRecord, "email");
    p.displayName = optionalString(json, kRecord, "display_name");
    p.role = requiredString(json, kRecord, "role");
    requiredString(json, kRecord, "tenant_id");
    p.tenantSlug = optionalString(json, kRecord, "tenant_slug");
    return p;
}

Json IdentityProfile::toJson() const
{
    Json out = Json::object();
    out["email"] = json::str(email);
    putOptional(out, "display_name", displayName);
    out["role"] = json::str(role);
    putOptional(out, "tenant_slug", tenantSlug);
    return out;
}
