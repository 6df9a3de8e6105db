/*
 * Lets a tenant administrator list, create and remove identities, reset their passwords and set
 * their roles. Handlers that name an identity in the path go through target, which checks the
 * caller's role and then that the identity belongs to the same tenant; list and create call
 * requireAdmin themselves and use the caller's tenant. Input is checked with the helpers that
 * sign-up uses, so both accept the same e-mails, names and passwords.
 */
#include "http/admin_routes.h"

#include "auth/password_hasher.h"
#include "http/auth_routes.h"
#include "http/http_router.h"
#include "store/identity_store.h"
#include "store/sign_in_store.h"

namespace {

// Unlike identityJson, this adds the timestamps and leaves out the tenant slug. A lastLoginAt of 0
// means no login yet, so the field is omitted instead of showing the epoch.
Json adminIdentityJson(const IdentityRow& identity)
{
    Json out = Json::object();
    out["id"] = toStd(identity.id);
    out["email"] = toStd(identity.email);
    if (!identity.displayName.isEmpty())
        out["display_name"] = toStd(identity.displayName);
    out["role"] = toStd(identity.role);
    out["tenant_id"] = toStd(identity.tenantId);
    out["created_at"] = toStd(isoTime(identity.createdAt));
    if (identity.lastLoginAt != 0)
        out["last_login_at"] = toStd(isoTime(identity.lastLoginAt));
    if (identity.pendingDeletion())
        out["deletion_requested_at"] = toStd(isoTime(identity.deletionRequestedAt));
    return out;
}

// The returned reference points into the call's caller, so use it only while the call lives.
const IdentityRow& requireAdmin(const HttpCall& call)
{
    const IdentityRow& me = call.caller().identity;
    if (!me.isTenantAdmin())
        throw ApiError::forbidden(QStringLiteral("forbidden"), QStringLiteral("Only tenant administrators can manage users"));
    return me;
}

// The match is exact, so "User" is refused with 422.
QString validatedRole(const QString& role)
{
    if (role != QLatin1String("user") && role != QLatin1String("tenant_admin"))
        throw ApiError(422, QStringLiteral("invalid_role"), QStringLiteral("role is user or tenant_admin"));
    return role;
}

// The target identity, which must be in the administrator's tenant; anything else is not found.
IdentityRow target(KernelContext& ctx, const HttpCall& call)
{
    const IdentityRow& me = requireAdmin(call);
    // params[0] is the "{}" segment of the route, so this works only for patterns with a
    // placeholder.
    const auto row = ctx.identities.byId(call.params[0]);
    // An unknown id and one from another tenant get the same reply, so an administrator cannot
    // learn which ids exist elsewhere.
    if (!row || row->tenantId != me.tenantId)
        throw ApiError::notFound(QStringLiteral("No such user"));
    return *row;
}

HttpReply list(KernelContext& ctx, HttpCall& call)
{
    const IdentityRow& me = requireAdmin(call);
    Json items = Json::array();
    for (const IdentityRow& row : ctx.identities.listTenant(me.tenantId))
        items.push_back(adminIdentityJson(row));
    return HttpReply::json(Json { { "identities", items } });
}

HttpReply create(KernelContext& ctx, HttpCall& call)
{
    // The new identity joins the administrator's own tenant; the body has no say in it.
    const IdentityRow& me = requireAdmin(call);
    const JsonBody body = call.body();
    const QString email = validatedEmail(body.requiredString("email"));
    const QString password = body.requiredString("initial_password");
    const QString displayName = validatedDisplayName(body.optionalString("display_name").value_or(QString()));
    const QString role = validatedRole(body.optionalString("role").value_or(QStringLiteral("user")));
    requirePasswordPolicy(password);
    // The lookup takes no tenant, so an address used in another tenant is a conflict too. It runs
    // before the hash, which is the slow step.
    if (ctx.identities.byEmail(email))
        throw ApiError(409, QStringLiteral("email_already_registered"), QStringLiteral("This email is already registered"));
    const IdentityRow row = ctx.identities.create(me.tenantId, email, displayName, role, ctx.hasher.hash(password), nowMs());
    return HttpReply::json(adminIdentityJson(row), 201);
}

HttpReply remove(KernelContext& ctx, HttpCall& call)
{
    const IdentityRow row = target(ctx, call);
    // The caller stays, so the tenant still has an administrator after this call.
    if (row.id == call.caller().identity.id)
        throw ApiError::forbidden(QStringLiteral("cannot_delete_self"), QStringLiteral("You can't delete your own account here"));
    // The sign-ins are ended while the identity still exists, and their ids kept for the events
    // sent once it is gone.
    const QList<QString> revoked = ctx.signIns.revokeAll(row.id, nowMs());
    ctx.identities.remove(row.id);
    if (ctx.events) {
        ctx.events->signInsRevoked(revoked);
        ctx.events->identityRemoved(row.id);
    }
    return HttpReply::json(Json { { "ok", true } });
}

HttpReply resetPassword(KernelContext& ctx, HttpCall& call)
{
    // Comes before the body is read, so a caller without rights gets 403 or 404 whatever they
    // sent.
    const IdentityRow row = target(ctx, call);
    const QString password = call.body().requiredString("new_password");
    requirePasswordPolicy(password);
    ctx.identities.setPasswordHash(row.id, ctx.hasher.hash(password));
    return HttpReply::json(Json { { "ok", true } });
}

HttpReply setRole(KernelContext& ctx, HttpCall& call)
{
    const IdentityRow row = target(ctx, call);
    // Checked before the comparison with the caller, so an unknown role gives 422 even on one's
    // own account.
    const QString role = validatedRole(call.body().requiredString("role"));
    if (row.id == call.caller().identity.id)
        throw ApiError::forbidden(QStringLiteral("cannot_change_own_role"), QStringLiteral("You can't change your own role"));
    ctx.identities.setRole(row.id, role);
    // Read again so the reply shows the new role; row still holds the old one.
    return HttpReply::json(adminIdentityJson(*ctx.identities.byId(row.id)));
}

} // namespace

void addAdminRoutes(HttpRouter& router, KernelContext& ctx)
{
    using M = QHttpServerRequest::Method;
    using A = HttpRouter::Access;
    // Access::signedIn only proves who is calling. The administrator check sits in the handlers,
    // so a new one must call requireAdmin or target itself.
    router.add(M::Get, QStringLiteral("/v1/admin/identities"), A::signedIn, [&ctx](HttpCall& c) { return list(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/admin/identities"), A::signedIn, [&ctx](HttpCall& c) { return create(ctx, c); });
    router.add(M::Delete, QStringLiteral("/v1/admin/identities/{}"), A::signedIn, [&ctx](HttpCall& c) { return remove(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/admin/identities/{}/password"), A::signedIn,
        [&ctx](HttpCall& c) { return resetPassword(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/admin/identities/{}/role"), A::signedIn, [&ctx](HttpCall& c) { return setRole(ctx, c); });
}
