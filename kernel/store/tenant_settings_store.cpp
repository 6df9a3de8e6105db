/*
 * Reads and writes two tables through the shared Database reference: permission_rules, looked up
 * by tenant and tool name, and wechat_links, looked up by identity. This class caches nothing, so
 * each method runs one statement.
 */
#include "store/tenant_settings_store.h"

TenantSettingsStore::TenantSettingsStore(Database& db)
    : _db(db)
{
}

bool TenantSettingsStore::toolAlwaysAllowed(const QString& tenantId, const QString& toolName)
{
    // The query selects a constant, so only whether a row came back counts, not its value.
    return _db.scalar(QStringLiteral("SELECT 1 FROM permission_rules WHERE tenant_id = ? AND tool_name = ?"), { tenantId, toolName })
        .isValid();
}

void TenantSettingsStore::allowToolAlways(const QString& tenantId, const QString& toolName, const QString& identityId, qint64 now)
{
    // Where a uniqueness rule of the table is hit, the insert is skipped and the stored created_by
    // and created_at stay.
    _db.exec(QStringLiteral("INSERT OR IGNORE INTO permission_rules (tenant_id, tool_name, created_by, created_at) VALUES (?, ?, ?, ?)"),
        { tenantId, toolName, identityId, now });
}

std::optional<TenantSettingsStore::WechatLink> TenantSettingsStore::wechatLink(const QString& identityId)
{
    QSqlQuery q = _db.exec(QStringLiteral("SELECT bot_id, owner_from_user_id, allowlist, enabled FROM wechat_links WHERE identity_id = ?"),
        { identityId });
    if (!q.next())
        return std::nullopt;
    return WechatLink { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0 };
}

void TenantSettingsStore::saveWechatLink(const QString& identityId, const WechatLink& link, qint64 now)
{
    // On a conflict SQLite deletes the old row and inserts this one, so created_at becomes now
    // even when only enabled has changed.
    _db.exec(QStringLiteral("INSERT OR REPLACE INTO wechat_links (identity_id, bot_id, owner_from_user_id, allowlist, enabled, created_at) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
        { identityId, link.botId, link.ownerFromUserId, link.allowlist, link.enabled ? 1 : 0, now });
}

void TenantSettingsStore::removeWechatLink(const QString& identityId)
{
    _db.exec(QStringLiteral("DELETE FROM wechat_links WHERE identity_id = ?"), { identityId });
}
