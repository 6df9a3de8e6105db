/*
 * Gives access to tool rules shared by a tenant and to the WeChat link of one identity, over a
 * database held by reference that must outlive the store.
 */
#pragma once

#include "store/database.h"

#include <QString>
#include <optional>

// Per-tenant tool permission rules ("always allow") and per-identity WeChat links.
class TenantSettingsStore {
public:
    explicit TenantSettingsStore(Database& db);

    bool toolAlwaysAllowed(const QString& tenantId, const QString& toolName);
    void allowToolAlways(const QString& tenantId, const QString& toolName, const QString& identityId, qint64 now);

    struct WechatLink {
        QString botId;
        QString ownerFromUserId;
        QString allowlist;
        bool enabled = true;
    };
    // Empty without a row; a link that is switched off still comes back, with enabled false.
    std::optional<WechatLink> wechatLink(const QString& identityId);
    void saveWechatLink(const QString& identityId, const WechatLink& link, qint64 now);
    void removeWechatLink(const QString& identityId);

private:
    Database& _db;
};
