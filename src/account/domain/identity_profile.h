#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// The signed-in user's own profile as the kernel reports it.
struct IdentityProfile {
    QString email;
    std::optional<QString> displayName;
    QString role; // as sent, e.g. "user" or "tenant_admin"
    std::optional<QString> tenantSlug;

    // Throws ContractException when "id", "email", "role" or "tenant_id" is missing
    // or any member has the wrong type; null counts as absent for the optional ones.
    static IdentityProfile fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const IdentityProfile&) const = default;
};
