/*
 * Keeps tenants and their identities, reading each identity together with its tenant's slug.
 * Lookups and creation by e-mail share one normalization, on which the uniqueness of addresses
 * depends. Deletion has two stages: scheduleDeletion records a purge time, duePurges later reports
 * the ids that have reached it, and remove deletes the row. Until then cancelDeletion can undo the
 * schedule.
 */
#include "store/identity_store.h"

#include <QUuid>

namespace {

// Positions must match readRow. The inner join loses no identity, since tenant_id is required and
// references an existing tenant.
const QString kSelect = QStringLiteral(
    "SELECT i.id, i.tenant_id, t.slug, i.email, i.display_name, i.role, i.password_hash, i.created_at, "
    "i.last_login_at, i.deletion_requested_at, i.purge_at FROM identities i JOIN tenants t ON t.id = i.tenant_id ");

IdentityRow readRow(const QSqlQuery& q)
{
    IdentityRow r;
    r.id = q.value(0).toString();
    r.tenantId = q.value(1).toString();
    r.tenantSlug = q.value(2).toString();
    r.email = q.value(3).toString();
    r.displayName = textOrEmpty(q.value(4));
    r.role = q.value(5).toString();
    r.passwordHash = q.value(6).toString();
    r.createdAt = q.value(7).toLongLong();
    // Unset times are NULL in the table and 0 in the struct; pendingDeletion() relies on this.
    r.lastLoginAt = q.value(8).isNull() ? 0 : q.value(8).toLongLong();
    r.deletionRequestedAt = q.value(9).isNull() ? 0 : q.value(9).toLongLong();
    r.purgeAt = q.value(10).isNull() ? 0 : q.value(10).toLongLong();
    return r;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

IdentityStore::IdentityStore(Database& db)
    : _db(db)
{
}

// Trims and lowercases, so " ABC " and "abc" compare equal. Changing this rule would leave stored
// addresses in the old form, where byEmail could no longer find them.
QString IdentityStore::normalizeEmail(const QString& email) { return email.trimmed().toLower(); }

// An existing tenant is returned unchanged, and now is used only for a new one. The slug is
// matched exactly as given, without normalization.
TenantRow IdentityStore::ensureTenant(const QString& slug, qint64 now)
{
    if (auto existing = tenantBySlug(slug))
        return *existing;
    TenantRow t { newId(), slug };
    _db.exec(QStringLiteral("INSERT INTO tenants (id, slug, created_at) VALUES (?, ?, ?)"), { t.id, t.slug, now });
    return t;
}

std::optional<TenantRow> IdentityStore::tenantBySlug(const QString& slug)
{
    QSqlQuery q = _db.exec(QStringLiteral("SELECT id, slug FROM tenants WHERE slug = ?"), { slug });
    if (!q.next())
        return std::nullopt;
    return TenantRow { q.value(0).toString(), q.value(1).toString() };
}

// Identities waiting for deletion still count, because their rows exist until remove.
bool IdentityStore::tenantHasIdentities(const QString& tenantId)
{
    return _db.scalar(QStringLiteral("SELECT 1 FROM identities WHERE tenant_id = ? LIMIT 1"), { tenantId }).isValid();
}

// Does not filter out identities scheduled for deletion; callers check pendingDeletion().
std::optional<IdentityRow> IdentityStore::byId(const QString& id)
{
    QSqlQuery q = _db.exec(kSelect + QStringLiteral("WHERE i.id = ?"), { id });
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

std::optional<IdentityRow> IdentityStore::byEmail(const QString& email)
{
    QSqlQuery q = _db.exec(kSelect + QStringLiteral("WHERE i.email = ?"), { normalizeEmail(email) });
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

QList<IdentityRow> IdentityStore::listTenant(const QString& tenantId)
{
    QSqlQuery q = _db.exec(kSelect + QStringLiteral("WHERE i.tenant_id = ? ORDER BY i.email"), { tenantId });
    QList<IdentityRow> rows;
    while (q.next())
        rows.append(readRow(q));
    return rows;
}

IdentityRow IdentityStore::create(const QString& tenantId, const QString& email, const QString& displayName,
    const QString& role, const QString& passwordHash, qint64 now)
{
    const QString id = newId();
    _db.exec(QStringLiteral("INSERT INTO identities (id, tenant_id, email, display_name, role, password_hash, created_at) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { id, tenantId, normalizeEmail(email), nullableText(displayName), role, passwordHash, now });
    // Read back rather than built from the arguments, because the tenant slug comes from the join.
    // The row must exist here: a duplicate e-mail or an unknown tenant makes the insert throw.
    return *byId(id);
}

// A null name clears the column to NULL, while an empty one is stored as empty text.
void IdentityStore::setDisplayName(const QString& id, const QString& displayName)
{
    _db.exec(QStringLiteral("UPDATE identities SET display_name = ? WHERE id = ?"), { nullableText(displayName), id });
}

void IdentityStore::setPasswordHash(const QString& id, const QString& hash)
{
    _db.exec(QStringLiteral("UPDATE identities SET password_hash = ? WHERE id = ?"), { hash, id });
}

void IdentityStore::setRole(const QString& id, const QString& role)
{
    _db.exec(QStringLiteral("UPDATE identities SET role = ? WHERE id = ?"), { role, id });
}

void IdentityStore::touchLogin(const QString& id, qint64 now)
{
    _db.exec(QStringLiteral("UPDATE identities SET last_login_at = ? WHERE id = ?"), { now, id });
}

// Sets both columns together, and cancelDeletion clears both, so neither is left without the
// other. Calling it again replaces the earlier schedule.
void IdentityStore::scheduleDeletion(const QString& id, qint64 now, qint64 purgeAt)
{
    _db.exec(QStringLiteral("UPDATE identities SET deletion_requested_at = ?, purge_at = ? WHERE id = ?"), { now, purgeAt, id });
}

void IdentityStore::cancelDeletion(const QString& id)
{
    _db.exec(QStringLiteral("UPDATE identities SET deletion_requested_at = NULL, purge_at = NULL WHERE id = ?"), { id });
}

// The cascade works only with foreign keys switched on, which Database::open does. The tenant row
// and its permission rules remain, as neither refers to the identity by a foreign key.
void IdentityStore::remove(const QString& id)
{
    // Foreign keys cascade to sign-ins, refresh tokens, conversations, transcripts, usage and links.
    _db.exec(QStringLiteral("DELETE FROM identities WHERE id = ?"), { id });
}

// Only reports ids; the caller does the removal. The limit is inclusive: a purge time of 1000 is
// due at 1000 but not at 999.
QList<QString> IdentityStore::duePurges(qint64 now)
{
    QSqlQuery q = _db.exec(QStringLiteral("SELECT id FROM identities WHERE purge_at IS NOT NULL AND purge_at <= ?"), { now });
    QList<QString> ids;
    while (q.next())
        ids.append(q.value(0).toString());
    return ids;
}
