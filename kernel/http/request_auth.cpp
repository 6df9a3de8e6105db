/*
 * Turns the Authorization header of a request into the identity behind it. authenticateRequest
 * takes the token from bearerToken and hands it to checkAccessToken, which reports failure by
 * leaving the context empty and filling in code and message. Only authenticateRequest turns that
 * into a thrown 401.
 */
#include "http/request_auth.h"

#include "auth/token_service.h"
#include "store/sign_in_store.h"

#include <QHttpServerRequest>

QString bearerToken(const QHttpServerRequest& request)
{
    for (const auto& h : request.headers()) {
        if (h.first.compare("authorization", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = h.second.trimmed();
        // "Bearer " is 7 characters, so at least one more must follow. A header with another
        // scheme is passed over and the search goes on.
        if (value.size() > 7 && value.left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value.mid(7).trimmed());
    }
    return {};
}

TokenCheck checkAccessToken(KernelContext& ctx, const QString& token)
{
    TokenCheck check;
    // The token service is given the current time in seconds, hence the division.
    const auto verified = ctx.tokens.verifyAccessToken(token, nowMs() / 1000);
    if (!verified.claims) {
        if (verified.failure == TokenService::Failure::expired) {
            check.code = QStringLiteral("auth.token_expired");
            check.message = QStringLiteral("The access token has expired");
        } else {
            check.code = QStringLiteral("auth.invalid_token");
            check.message = QStringLiteral("The access token is not valid");
        }
        return check;
    }
    const AccessClaims& claims = *verified.claims;
    const auto identity = ctx.identities.byId(claims.sub);
    // A valid token is not enough: the stores are asked on each check, so ending a sign-in or
    // deleting an account takes effect before the token expires. The null test must stay first,
    // since the next ones dereference the identity.
    if (!identity || identity->tenantId != claims.tid || identity->pendingDeletion()
        || !ctx.signIns.isActive(claims.sid, claims.sub)) {
        check.code = QStringLiteral("auth.session_revoked");
        check.message = QStringLiteral("This sign-in has ended; please sign in again");
        return check;
    }
    check.context = AuthContext { *identity, claims.sid };
    return check;
}

AuthContext authenticateRequest(KernelContext& ctx, const QHttpServerRequest& request)
{
    const QString token = bearerToken(request);
    if (token.isEmpty())
        throw ApiError(401, QStringLiteral("auth.missing_token"), QStringLiteral("Sign in to use this"));
    TokenCheck check = checkAccessToken(ctx, token);
    if (!check.context)
        throw ApiError(401, check.code, check.message);
    return *check.context;
}
