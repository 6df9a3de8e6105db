/*
 * Records sign-ins and the refresh tokens that hang from them. A sign-in is created first, because
 * each token row must reference an existing one. Revoking marks the sign-in and leaves its token
 * rows in place, so a caller holding a token row must also check its sign-in.
 */
#include "store/sign_in_store.h"

#include <QUuid>

SignInStore::SignInStore(Database& db)
    : _db(db)
{
}

QString SignInStore::create(const QString& identityId, qint64 now)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    _db.exec(QStringLiteral("INSERT INTO sign_ins (id, identity_id, created_at) VALUES (?, ?, ?)"), { id, identityId, now });
    return id;
}

// Both ids must match, so a sign-in belonging to another identity counts as inactive.
bool SignInStore::isActive(const QString& signInId, const QString& identityId)
{
    return _db.scalar(QStringLiteral("SELECT 1 FROM sign_ins WHERE id = ? AND identity_id = ? AND revoked_at IS NULL"),
                  { signInId, identityId })
        .isValid();
}

// Answers for revoked sign-ins too; use isActive to test whether one is still valid.
std::optional<QString> SignInStore::identityOf(const QString& signInId)
{
    const QVariant v = _db.scalar(QStringLiteral("SELECT identity_id FROM sign_ins WHERE id = ?"), { signInId });
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

// True only for the call that made the change. A repeat or an unknown id returns false, and the
// first revocation time is kept.
bool SignInStore::revoke(const QString& signInId, qint64 now)
{
    QSqlQuery q = _db.exec(QStringLiteral("UPDATE sign_ins SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL"), { now, signInId });
    return q.numRowsAffected() > 0;
}

QList<QString> SignInStore::revokeAll(const QString& identityId, qint64 now)
{
    // The ids must be collected before the update, since afterwards no row would match revoked_at
    // IS NULL.
    QSqlQuery q = _db.exec(QStringLiteral("SELECT id FROM sign_ins WHERE identity_id = ? AND revoked_at IS NULL"), { identityId });
    QList<QString> ids;
    while (q.next())
        ids.append(q.value(0).toString());
    _db.exec(QStringLiteral("UPDATE sign_ins SET revoked_at = ? WHERE identity_id = ? AND revoked_at IS NULL"), { now, identityId });
    return ids;
}

void SignInStore::addRefreshToken(const QString& tokenHash, const QString& signInId, qint64 now, qint64 expiresAt)
{
    _db.exec(QStringLiteral("INSERT INTO refresh_tokens (token_hash, sign_in_id, issued_at, expires_at) VALUES (?, ?, ?, ?)"),
        { tokenHash, signInId, now, expiresAt });
}

// Returns expired and rotated tokens as well, so the caller must compare expiresAt and test
// rotatedAt, where 0 means not rotated.
std::optional<SignInStore::RefreshRow> SignInStore::refreshToken(const QString& tokenHash)
{
    QSqlQuery q = _db.exec(QStringLiteral("SELECT token_hash, sign_in_id, issued_at, expires_at, rotated_at, replaced_by "
                                          "FROM refresh_tokens WHERE token_hash = ?"),
        { tokenHash });
    if (!q.next())
        return std::nullopt;
    RefreshRow r;
    r.tokenHash = q.value(0).toString();
    r.signInId = q.value(1).toString();
    r.issuedAt = q.value(2).toLongLong();
    r.expiresAt = q.value(3).toLongLong();
    r.rotatedAt = q.value(4).isNull() ? 0 : q.value(4).toLongLong();
    r.replacedBy = textOrEmpty(q.value(5));
    return r;
}

// The old row is kept, so a later lookup of a replaced token still finds it, along with the hash
// of its successor.
void SignInStore::markRotated(const QString& tokenHash, const QString& replacedBy, qint64 now)
{
    _db.exec(QStringLiteral("UPDATE refresh_tokens SET rotated_at = ?, replaced_by = ? WHERE token_hash = ?"), { now, replacedBy, tokenHash });
}
