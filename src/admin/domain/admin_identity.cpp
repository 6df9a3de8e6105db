/*
 * Converts identities between JSON and a value type and puts them in display order. Reading is
 * strict: the first bad member ends it with an exception, so no half-filled identity is returned.
 */
#include "admin/domain/admin_identity.h"

#include "core/kernel_api/reply_record.h"

#include <algorithm>

using namespace replyRecord;

namespace {

constexpr const char* kRecord = "admin identity";

} // namespace

AdminIdentity AdminIdentity::fromJson(const Json& json)
{
    if (!json.is_object())
        fail(kRecord, "object");
    AdminIdentity a;
    a.id = requiredString(json, kRecord, "id");
    a.email = requiredString(json, kRecord, "email");
    a.displayName = optionalString(json, kRecord, "display_name");
    a.role = requiredString(json, kRecord, "role");
    // Checked but not stored. As the writer below leaves both members out, its output cannot be
    // read back by this parser.
    requiredString(json, kRecord, "tenant_id");
    requiredString(json, kRecord, "created_at");
    a.lastLoginAt = optionalString(json, kRecord, "last_login_at");
    return a;
}

Json AdminIdentity::toJson() const
{
    Json out = Json::object();
    out["id"] = json::str(id);
    out["email"] = json::str(email);
    // Absent values are omitted, not written as null; a present but empty name is written.
    if (displayName)
        out["display_name"] = json::str(*displayName);
    out["role"] = json::str(role);
    if (lastLoginAt)
        out["last_login_at"] = json::str(*lastLoginAt);
    return out;
}

std::vector<AdminIdentity> sortedForAdmin(std::vector<AdminIdentity> identities)
{
    // Stable, so entries equal in group and e-mail keep their incoming order. By character code
    // "Zoe@" comes before "adam@", as 'Z' is 90 and 'a' is 97.
    std::stable_sort(identities.begin(), identities.end(), [](const AdminIdentity& a, const AdminIdentity& b) {
        if (a.isAdmin() != b.isAdmin())
            return a.isAdmin();
        // QString's operator< compares UTF-16 code units: plain code order, case-sensitive.
        return a.email < b.email;
    });
    return identities;
}
