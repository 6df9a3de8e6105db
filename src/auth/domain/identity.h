#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// Who is signed in.
struct Identity {
    QString id;
    QString email;
    std::optional<QString> displayName;
    QString role; // "user", "tenant_admin" or "super_admin"
    QString tenantId;
    std::optional<QString> tenantSlug;

    // Throws ContractException when a required member is missing or not a text.
    static Identity fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const Identity&) const = default;
};
