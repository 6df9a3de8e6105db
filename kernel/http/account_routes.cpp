/*
 * Lets signed-in callers manage their own account: rename it, change its password, read its token
 * usage or schedule its deletion. Each handler takes the identity from the authenticated call,
 * never from the body, so it can only touch the caller's own row. A password change and a deletion
 * both end the caller's sign-ins, then report them to the event sink if there is one. The routes
 * capture the context by reference, so it must outlive the router.
 */
#include "http/account_routes.h"

#include "auth/password_hasher.h"
#include "http/auth_routes.h"
#include "http/http_router.h"
#include "kernel_options.h"
#include "store/identity_store.h"
#include "store/sign_in_store.h"
#include "store/usage_store.h"

namespace {

HttpReply updateProfile(KernelContext& ctx, HttpCall& call)
{
    const JsonBody body = call.body();
    // Presence is tested apart from the value: leaving the field out is an error, while an empty
    // name is accepted and stored as a null text.
    if (!json::member(body.raw(), "display_name"))
        throw ApiError::invalidField(QStringLiteral("display_name"), QStringLiteral("Field 'display_name' is required"));
    const QString name = validatedDisplayName(body.optionalString("display_name").value_or(QString()));
    ctx.identities.setDisplayName(call.caller().identity.id, name);
    // Read again, because the caller's row was loaded before the update.
    return HttpReply::json(identityJson(*ctx.identities.byId(call.caller().identity.id)));
}

HttpReply changePassword(KernelContext& ctx, HttpCall& call)
{
    const JsonBody body = call.body();
    const QString current = body.requiredString("current_password");
    const QString next = body.requiredString("new_password");
    const IdentityRow& me = call.caller().identity;
    // The access token alone is not enough here; the current password must be proved as well.
    if (!ctx.hasher.verify(current, me.passwordHash))
        throw ApiError(422, QStringLiteral("password_mismatch"), QStringLiteral("Current password is incorrect"));
    requirePasswordPolicy(next);
    ctx.identities.setPasswordHash(me.id, ctx.hasher.hash(next));
    // A new password ends every sign-in, this one included.
    const QList<QString> revoked = ctx.signIns.revokeAll(me.id, nowMs());
    if (ctx.events)
        ctx.events->signInsRevoked(revoked);
    return HttpReply::json(Json { { "ok", true } });
}

Json bucket(qint64 used, qint64 limit, qint64 resetAtMs)
{
    Json out = Json::object();
    out["used"] = used;
    out["limit"] = limit;
    out["reset_at"] = toStd(isoTime(resetAtMs));
    return out;
}

HttpReply usage(KernelContext& ctx, HttpCall& call)
{
    // One reading of the clock serves both buckets, so day and month describe the same instant
    // even around midnight.
    const qint64 now = nowMs();
    const QString id = call.caller().identity.id;
    Json out = Json::object();
    out["day"] = bucket(ctx.usage.usedSince(id, UsageStore::startOfDay(now)), ctx.options.dayTokenLimit,
        UsageStore::startOfNextDay(now));
    out["month"] = bucket(ctx.usage.usedSince(id, UsageStore::startOfMonth(now)), ctx.options.monthTokenLimit,
        UsageStore::startOfNextMonth(now));
    return HttpReply::json(out);
}

HttpReply deleteAccount(KernelContext& ctx, HttpCall& call)
{
    const qint64 now = nowMs();
    const QString id = call.caller().identity.id;
    // The grace period is in seconds and the clock in milliseconds: 86400 seconds add 86400000.
    const qint64 purgeAt = now + ctx.options.deletionGraceSeconds * 1000;
    // This only marks the account. Until it is purged, a login with restore set cancels the
    // deletion.
    ctx.identities.scheduleDeletion(id, now, purgeAt);
    const QList<QString> revoked = ctx.signIns.revokeAll(id, now);
    if (ctx.events)
        ctx.events->signInsRevoked(revoked);
    Json out = Json::object();
    out["ok"] = true;
    out["purge_at"] = toStd(isoTime(purgeAt));
    return HttpReply::json(out);
}

} // namespace

void addAccountRoutes(HttpRouter& router, KernelContext& ctx)
{
    using M = QHttpServerRequest::Method;
    using A = HttpRouter::Access;
    router.add(M::Patch, QStringLiteral("/v1/me"), A::signedIn, [&ctx](HttpCall& c) { return updateProfile(ctx, c); });
    router.add(M::Delete, QStringLiteral("/v1/me"), A::signedIn, [&ctx](HttpCall& c) { return deleteAccount(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/me/password"), A::signedIn, [&ctx](HttpCall& c) { return changePassword(ctx, c); });
    router.add(M::Get, QStringLiteral("/v1/me/usage"), A::signedIn, [&ctx](HttpCall& c) { return usage(ctx, c); });
}
