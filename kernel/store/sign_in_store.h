#pragma once

#include "store/database.h"

#include <QList>
#include <QString>
#include <optional>

// One sign-in (a device's session) and the chain of refresh tokens it went through.
// Only hashes of refresh tokens are stored.
class SignInStore {
public:
    explicit SignInStore(Database& db);

    QString create(const QString& identityId, qint64 now);
    // True when the sign-in exists, belongs to the identity and is not revoked.
    bool isActive(const QString& signInId, const QString& identityId);
    std::optional<QString> identityOf(const QString& signInId);
    bool revoke(const QString& signInId, qint64 now);
    // Revokes every active sign-in of the identity and returns their ids.
    QList<QString> revokeAll(const QString& identityId, qint64 now);

    struct RefreshRow {
        QString tokenHash;
        QString signInId;
        qint64 issuedAt = 0;
        qint64 expiresAt = 0;
        qint64 rotatedAt = 0; // 0 while it is the current token of its sign-in
        QString replacedBy;
    };
    void addRefreshToken(const QString& tokenHash, const QString& signInId, qint64 now, qint64 expiresAt);
    std::optional<RefreshRow> refreshToken(const QString& tokenHash);
    void markRotated(const QString& tokenHash, const QString& replacedBy, qint64 now);

private:
    Database& _db;
};
