#include "admin/domain/admin_identity.h"

#include "core/kernel_api/kernel_api_exception.h"

#include <algorithm>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw ContractException(QStringLiteral("admin identity: bad ") + QLatin1String(what));
}

QString requiredString(const Json& json, const char* key)
{
    const auto value = json::string(json, key);
    if (!value)
        fail(key);
    return *value;
}

std::optional<QString> optionalString(const Json& json, const char* key)
{
    const Json* m = json::member(json, key);
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_string())
        fail(key);
    return toQ(m->get<std::string>());
}

} // namespace

AdminIdentity AdminIdentity::fromJson(const Json& json)
{
    if (!json.is_object())
        fail("object");
    AdminIdentity a;
    a.id = requiredString(json, "id");
    a.email = requiredString(json, "email");
    a.displayName = optionalString(json, "display_name");
    a.role = requiredString(json, "role");
    requiredString(json, "tenant_id");
    requiredString(json, "created_at");
    a.lastLoginAt = optionalString(json, "last_login_at");
    return a;
}

Json AdminIdentity::toJson() const
{
    Json out = Json::object();
    out["id"] = json::str(id);
    out["email"] = json::str(email);
    if (displayName)
        out["display_name"] = json::str(*displayName);
    out["role"] = json::str(role);
    if (lastLoginAt)
        out["last_login_at"] = json::str(*lastLoginAt);
    return out;
}

std::vector<AdminIdentity> sortedForAdmin(std::vector<AdminIdentity> identities)
{
    std::stable_sort(identities.begin(), identities.end(), [](const AdminIdentity& a, const AdminIdentity& b) {
        if (a.isAdmin() != b.isAdmin())
            return a.isAdmin();
        // QString's operator< compares UTF-16 code units: plain code order, case-sensitive.
        return a.email < b.email;
    });
    return identities;
}
