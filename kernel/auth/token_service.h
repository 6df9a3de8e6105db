#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct AccessClaims {
    qint64 exp = 0; // seconds since the epoch
    qint64 iat = 0;
    QString sub;    // identity id
    QString tid;    // tenant id
    QString role;
    QString sid;    // sign-in id
};

// Signed access tokens (three Base64url parts, HMAC-SHA256) and opaque refresh tokens.
class TokenService {
public:
    TokenService(QByteArray secret, int accessTtlSeconds);

    int accessTtlSeconds() const { return _ttl; }

    QString issueAccessToken(const QString& identityId, const QString& tenantId, const QString& role,
        const QString& signInId, qint64 nowSeconds) const;

    enum class Failure { malformed, badSignature, expired };
    struct Verified {
        std::optional<AccessClaims> claims;
        Failure failure = Failure::malformed;
    };
    // Checks the signature and, unless ignoreExpiry, that the token has not expired.
    Verified verifyAccessToken(const QString& token, qint64 nowSeconds, bool ignoreExpiry = false) const;

    // A fresh refresh token (256 random bits) and the hash under which it is stored.
    static QString newRefreshToken();
    static QString refreshTokenHash(const QString& token);

private:
    QByteArray _sign(const QByteArray& signingInput) const;

    QByteArray _secret;
    int _ttl;
};

QByteArray base64Url(const QByteArray& bytes);
std::optional<QByteArray> fromBase64Url(const QByteArray& text);
