#pragma once

#include "store/database.h"

#include <QList>
#include <QString>
#include <optional>

struct IdentityRow {
    QString id;
    QString tenantId;
    QString tenantSlug;
    QString email;
    QString displayName; // null when none
    QString role;        // "user" or "tenant_admin"
    QString passwordHash;
    qint64 createdAt = 0;
    qint64 lastLoginAt = 0;          // 0 when never
    qint64 deletionRequestedAt = 0;  // 0 when not scheduled for deletion
    qint64 purgeAt = 0;

    bool pendingDeletion() const { return deletionRequestedAt != 0; }
    bool isTenantAdmin() const { return role == QLatin1String("tenant_admin"); }
};

struct TenantRow {
    QString id;
    QString slug;
};

// Tenants and the identities (accounts) in them. E-mails are unique across the kernel.
class IdentityStore {
public:
    explicit IdentityStore(Database& db);

    static QString normalizeEmail(const QString& email);

    TenantRow ensureTenant(const QString& slug, qint64 now);
    std::optional<TenantRow> tenantBySlug(const QString& slug);
    bool tenantHasIdentities(const QString& tenantId);

    std::optional<IdentityRow> byId(const QString& id);
    std::optional<IdentityRow> byEmail(const QString& email);
    QList<IdentityRow> listTenant(const QString& tenantId);

    IdentityRow create(const QString& tenantId, const QString& email, const QString& displayName,
        const QString& role, const QString& passwordHash, qint64 now);
    void setDisplayName(const QString& id, const QString& displayName);
    void setPasswordHash(const QString& id, const QString& hash);
    void setRole(const QString& id, const QString& role);
    void touchLogin(const QString& id, qint64 now);
    void scheduleDeletion(const QString& id, qint64 now, qint64 purgeAt);
    void cancelDeletion(const QString& id);
    // Removes the identity and everything it owns.
    void remove(const QString& id);
    // Ids of identities whose grace period has ended.
    QList<QString> duePurges(qint64 now);

private:
    Database& _db;
};
