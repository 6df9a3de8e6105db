#pragma once

#include "core/json/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One server the user has connected to.
struct Workspace {
    QString id;
    QString serverUrl;
    QString tenantId;
    QString displayName;
    QDateTime addedAt;
    QDateTime lastUsedAt;

    static std::optional<Workspace> fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;

    // Identity is id, server and tenant; names and dates do not take part.
    bool operator==(const Workspace& other) const
    {
        return id == other.id && serverUrl == other.serverUrl && tenantId == other.tenantId;
    }
};
