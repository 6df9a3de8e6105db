/*
 * Reads identity claims from the middle part of a three-part token: split, pad, Base64url decode,
 * UTF-8 decode, JSON parse, then claim checks. A failure at one step ends the chain with no
 * result.
 */
#include "auth/domain/jwt_claims.h"

#include "core/json/outside_json.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

QString JwtClaims::_padBase64Url(const QString& text)
{
    // Base64 works in groups of four: a text of 6 characters leaves remainder 2 and gets two '='.
    const qsizetype remainder = text.size() % 4;
    if (remainder == 0)
        return text;
    return text + QString(4 - remainder, QLatin1Char('='));
}

std::optional<JwtClaims> JwtClaims::tryDecode(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;

    const auto decoded = QByteArray::fromBase64Encoding(_padBase64Url(parts[1]).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(decoded.decoded);
    if (utf8.hasError())
        return std::nullopt;

    const Json payload = json::parseOutside(text.toStdString()).value;
    if (!payload.is_object())
        return std::nullopt;
    const auto sub = json::string(payload, "sub");
    const auto tid = json::string(payload, "tid");
    const auto role = json::string(payload, "role");
    if (!sub || !tid || !role)
        return std::nullopt;
    // sid may be missing, but one that is not a text rejects the token, although its value is not
    // kept.
    if (json::member(payload, "sid") && !json::string(payload, "sid"))
        return std::nullopt;
    return JwtClaims { *sub, *tid, *role };
}

Identity JwtClaims::toTransientIdentity() const
{
    // The claims hold no email, so it stays empty; displayName is set but empty, whereas
    // tenantSlug is absent.
    return Identity { sub, QString(), QString(), role, tid, std::nullopt };
}
