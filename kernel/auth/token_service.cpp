/*
 * Issues and checks HS256 JSON Web Tokens and makes opaque refresh tokens. An access token is
 * header, payload and signature in Base64url, joined by dots; the check recomputes the signature
 * over the received text and decodes the payload only once it matches. A refresh token holds no
 * claims and is recognised only through its SHA-256 hash.
 */
#include "auth/token_service.h"

#include "core/json/json.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> fromBase64Url(const QByteArray& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text,
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

namespace {

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // Leaving early on length gives nothing away: an HMAC-SHA256 signature has 32 bytes.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are collected over the full length instead of stopping at the first, so the time
    // taken does not show how many leading bytes were right.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

const QByteArray& encodedHeader()
{
    // verifyAccessToken compares this text byte for byte, so changing even the key order here
    // rejects the tokens already issued.
    static const QByteArray header = base64Url(QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})"));
    return header;
}

} // namespace

TokenService::TokenService(QByteArray secret, int accessTtlSeconds)
    : _secret(std::move(secret))
    , _ttl(accessTtlSeconds)
{
}

QByteArray TokenService::_sign(const QByteArray& signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, _secret, QCryptographicHash::Sha256);
}

QString TokenService::issueAccessToken(const QString& identityId, const QString& tenantId, const QString& role,
    const QString& signInId, qint64 nowSeconds) const
{
    Json payload = Json::object();
    payload["exp"] = nowSeconds + _ttl;
    payload["iat"] = nowSeconds;
    payload["sub"] = toStd(identityId);
    payload["tid"] = toStd(tenantId);
    payload["role"] = toStd(role);
    payload["sid"] = toStd(signInId);
    const QByteArray body = base64Url(QByteArray::fromStdString(payload.dump()));
    // The signature covers the encoded text with its dot, not the JSON, so the check never has to
    // rebuild the payload.
    const QByteArray input = encodedHeader() + '.' + body;
    return QString::fromLatin1(input + '.' + base64Url(_sign(input)));
}

TokenService::Verified TokenService::verifyAccessToken(const QString& token, qint64 nowSeconds, bool ignoreExpiry) const
{
    // Starts as malformed without claims, so each bare return below reports a malformed token.
    Verified result;
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3 || token.size() > 4096)
        return result;
    // Only our own header is accepted: no algorithm negotiation.
    if (parts[0] != encodedHeader())
        return result;
    const auto signature = fromBase64Url(parts[2]);
    if (!signature)
        return result;
    if (!constantTimeEquals(*signature, _sign(parts[0] + '.' + parts[1]))) {
        result.failure = Failure::badSignature;
        return result;
    }
    const auto payloadBytes = fromBase64Url(parts[1]);
    if (!payloadBytes)
        return result;
    // With exceptions switched off, broken JSON gives a discarded value instead of throwing.
    const Json payload = Json::parse(payloadBytes->toStdString(), nullptr, false);
    AccessClaims claims;
    const auto exp = json::integer(payload, "exp");
    const auto iat = json::integer(payload, "iat");
    const auto sub = json::string(payload, "sub");
    const auto tid = json::string(payload, "tid");
    const auto role = json::string(payload, "role");
    const auto sid = json::string(payload, "sid");
    if (!exp || !sub || !tid || !role || !sid)
        return result;
    claims.exp = *exp;
    // iat is the one optional claim; without it the token still passes, with 0.
    claims.iat = iat.value_or(0);
    claims.sub = *sub;
    claims.tid = *tid;
    claims.role = *role;
    claims.sid = *sid;
    // The end is exclusive: with exp 1000 the token passes at 999 and is expired at 1000.
    if (!ignoreExpiry && claims.exp <= nowSeconds) {
        result.failure = Failure::expired;
        return result;
    }
    result.claims = claims;
    return result;
}

QString TokenService::newRefreshToken()
{
    QByteArray random(32, Qt::Uninitialized);
    // The generator fills whole 32-bit words, here eight, so the buffer size must stay a multiple
    // of four.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(random.data()),
        reinterpret_cast<quint32*>(random.data() + random.size()));
    return QStringLiteral("ort_") + QString::fromLatin1(base64Url(random));
}

QString TokenService::refreshTokenHash(const QString& token)
{
    // No salt: the same token must give the same hash to be found again, and 256 random bits
    // cannot be guessed from it.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}
