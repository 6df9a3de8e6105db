#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// One identity of the administrator's tenant.
struct AdminIdentity {
    QString id;
    QString email;
    std::optional<QString> displayName;
    QString role;
    std::optional<QString> lastLoginAt; // ISO 8601 text as sent

    bool isAdmin() const { return role == QLatin1String("tenant_admin"); }

    // Throws ContractException when a required member ("id", "email", "role",
    // "tenant_id", "created_at") is missing or any member has the wrong type.
    static AdminIdentity fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AdminIdentity&) const = default;
};

// Administrators first, then everyone else; each group by e-mail in plain
// character-code order (case-sensitive).
std::vector<AdminIdentity> sortedForAdmin(std::vector<AdminIdentity> identities);
