/*
 * Handles sign-up, login, token refresh and logout, and holds the account checks that the profile
 * and administration routes share. Sign-up and login end in signedIn, which opens a sign-in and
 * hands out its first token pair. Refresh swaps a refresh token for a new pair within the same
 * sign-in and links the old token to its successor, so that a second use can be recognised.
 * Refresh tokens are stored only as hashes, while the plain text goes to the client once. The
 * handlers work in milliseconds and access tokens in seconds.
 */
#include "http/auth_routes.h"

#include "auth/login_throttle.h"
#include "auth/password_hasher.h"
#include "auth/token_service.h"
#include "http/http_router.h"
#include "http/request_auth.h"
#include "kernel_options.h"
#include "store/database.h"
#include "store/identity_store.h"
#include "store/sign_in_store.h"

#include <QRegularExpression>

namespace {

// A refresh token presented again this soon after its rotation is taken as two clients racing.
constexpr qint64 kRotationRaceWindowMs = 10'000;

const QString kDefaultTenant = QStringLiteral("default");

// Stores the new refresh token but leaves the one it replaces alone; refresh marks that itself.
Json tokenPair(KernelContext& ctx, const IdentityRow& identity, const QString& signInId, qint64 now)
{
    const QString refresh = TokenService::newRefreshToken();
    ctx.signIns.addRefreshToken(TokenService::refreshTokenHash(refresh), signInId, now,
        now + ctx.options.refreshTtlSeconds * 1000);
    Json out = Json::object();
    // Token times are whole seconds, so the milliseconds are cut off: 5999 becomes 5.
    out["access_token"] = toStd(ctx.tokens.issueAccessToken(identity.id, identity.tenantId, identity.role, signInId, now / 1000));
    out["refresh_token"] = toStd(refresh);
    out["expires_in"] = ctx.tokens.accessTtlSeconds();
    out["token_type"] = "Bearer";
    return out;
}

// Each call opens a separate sign-in with its own chain of refresh tokens, so one device can be
// signed out without the others. Role and tenant are copied from the given row into the token, so
// pass an up-to-date one.
Json signedIn(KernelContext& ctx, const IdentityRow& identity, qint64 now)
{
    const QString signInId = ctx.signIns.create(identity.id, now);
    Json out = tokenPair(ctx, identity, signInId, now);
    out["identity"] = identityJson(identity);
    return out;
}

QString validatedTenantSlug(const QString& slug)
{
    // One letter or digit, then 1 to 62 more characters, gives the 2 to 63 of the message: "a1"
    // passes, while "a" and "-a" fail.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]{1,62}$"));
    if (!pattern.match(slug).hasMatch())
        throw ApiError(422, QStringLiteral("invalid_tenant_slug"),
            QStringLiteral("A tenant name has 2 to 63 lower-case letters, digits or hyphens"));
    return slug;
}

HttpReply signup(KernelContext& ctx, HttpCall& call)
{
    const JsonBody body = call.body();
    const QString email = validatedEmail(body.requiredString("email"));
    const QString password = body.requiredString("password");
    const QString displayName = validatedDisplayName(body.optionalString("display_name").value_or(QString()));
    const QString slug = validatedTenantSlug(body.optionalString("tenant_slug").value_or(kDefaultTenant));
    requirePasswordPolicy(password);
    if (ctx.identities.byEmail(email))
        throw ApiError(409, QStringLiteral("email_already_registered"), QStringLiteral("This email is already registered"));

    // Hashed before the transaction opens, so the slow Argon2 work does not hold it up.
    const QString hash = ctx.hasher.hash(password);
    const qint64 now = nowMs();
    IdentityRow identity;
    {
        // The tenant, its first-account test, the new identity and its login time are committed as
        // one. The block closes the transaction before signedIn writes the sign-in.
        Database::Transaction tx(ctx.db);
        const TenantRow tenant = ctx.identities.ensureTenant(slug, now);
        // The first account of a tenant administers it.
        const QString role = ctx.identities.tenantHasIdentities(tenant.id) ? QStringLiteral("user") : QStringLiteral("tenant_admin");
        identity = ctx.identities.create(tenant.id, email, displayName, role, hash, now);
        ctx.identities.touchLogin(identity.id, now);
        tx.commit();
    }
    return HttpReply::json(signedIn(ctx, identity, now), 201);
}

HttpReply login(KernelContext& ctx, HttpCall& call)
{
    const JsonBody body = call.body();
    const QString email = body.requiredString("email");
    const QString password = body.requiredString("password");
    const bool restore = body.optionalBool("restore").value_or(false);
    // Throttle and lookup share this key, so different spellings of one address count towards the
    // same limit.
    const QString key = IdentityStore::normalizeEmail(email);
    const qint64 now = nowMs();

    // Asked before the password is looked at: during a lock even the right password gets 429 and
    // no hash is computed. Attempts refused here are not recorded, so they do not prolong the
    // lock.
    if (const qint64 waitMs = ctx.throttle.lockedForMs(key, now); waitMs > 0) {
        ApiError e(429, QStringLiteral("auth_throttled"), QStringLiteral("Too many failed sign-ins. Try again in a minute."));
        // Rounded up so the client never returns too early: 1 ms gives 1 second, 1000 gives 1 and
        // 1001 gives 2.
        e.retryAfterSeconds = (waitMs + 999) / 1000;
        throw e;
    }

    const auto identity = ctx.identities.byEmail(key);
    bool ok = false;
    if (identity)
        ok = ctx.hasher.verify(password, identity->passwordHash);
    else
        ctx.hasher.verifyDummy(password);
    // An unknown e-mail and a wrong password share this path, with the same reply and the same
    // failure count, so neither shows whether the account exists.
    if (!ok) {
        ctx.throttle.recordFailure(key, now);
        throw ApiError(401, QStringLiteral("auth.invalid_credentials"), QStringLiteral("Wrong email or password"));
    }
    // The password was right, so the failures are forgotten even if the pending deletion below
    // refuses the login.
    ctx.throttle.clear(key);

    if (identity->pendingDeletion()) {
        // Reached only with the right password, so nobody else learns that the account is due for
        // deletion.
        if (!restore)
            throw ApiError(423, QStringLiteral("account_pending_deletion"),
                QStringLiteral("This account is scheduled for deletion. Sign in with restore to keep it."));
        ctx.identities.cancelDeletion(identity->id);
    }
    ctx.identities.touchLogin(identity->id, now);
    // Read again, because the login time and perhaps the deletion mark have changed since the
    // first lookup.
    return HttpReply::json(signedIn(ctx, *ctx.identities.byId(identity->id), now));
}

HttpReply refresh(KernelContext& ctx, HttpCall& call)
{
    const JsonBody body = call.body();
    const QString token = body.requiredString("refresh_token");
    const qint64 now = nowMs();
    const auto row = ctx.signIns.refreshToken(TokenService::refreshTokenHash(token));
    if (!row)
        throw ApiError(401, QStringLiteral("auth.invalid_refresh_token"), QStringLiteral("The refresh token is not valid"));

    const auto identityId = ctx.signIns.identityOf(row->signInId);
    // A missing sign-in, a missing identity, a pending deletion and a revoked sign-in all end in
    // the same 401.
    const auto identity = identityId ? ctx.identities.byId(*identityId) : std::nullopt;
    if (!identity || identity->pendingDeletion() || !ctx.signIns.isActive(row->signInId, identity->id))
        throw ApiError(401, QStringLiteral("auth.session_revoked"), QStringLiteral("This sign-in has ended; please sign in again"));
    if (row->expiresAt <= now)
        throw ApiError(401, QStringLiteral("auth.refresh_token_expired"), QStringLiteral("The sign-in has expired; please sign in again"));

    // rotatedAt stays 0 until the token has been exchanged, so anything else means it is being
    // used a second time.
    if (row->rotatedAt != 0) {
        const auto successor = ctx.signIns.refreshToken(row->replacedBy);
        // It counts as a race only while the successor is still unused. For a token rotated at
        // 50000, a second use at 60000 is a race and at 60001 is reuse; once the successor has
        // been rotated too, it is reuse at any time. The loser of a race gets no tokens, but the
        // sign-in lives on.
        const bool justRotated = successor && successor->rotatedAt == 0 && now - row->rotatedAt <= kRotationRaceWindowMs;
        if (justRotated)
            throw ApiError(401, QStringLiteral("refresh_rotation_race"),
                QStringLiteral("This refresh token was just used by another request"));
        // An old token came back: someone else may hold the chain. End the whole sign-in.
        ctx.signIns.revoke(row->signInId, now);
        // Revoking the sign-in also stops the successor token, because refresh requires an active
        // sign-in.
        if (ctx.events)
            ctx.events->signInsRevoked({ row->signInId });
        throw ApiError(401, QStringLiteral("auth.refresh_token_reused"),
            QStringLiteral("This refresh token was already used; please sign in again"));
    }

    // Storing the new token and marking the old one belong together: with only the first, both
    // would be accepted; with only the second, the client would have none.
    Database::Transaction tx(ctx.db);
    Json out = tokenPair(ctx, *identity, row->signInId, now);
    // The plain token is taken back out of the reply and hashed, giving the replacedBy value that
    // the race test looks up.
    ctx.signIns.markRotated(row->tokenHash, TokenService::refreshTokenHash(toQ(out["refresh_token"].get<std::string>())), now);
    tx.commit();
    return HttpReply::json(out);
}

// The sign-in can be named by the bearer token, by a refresh token in the body, or by both. Each
// is tried on its own, and the reply is the same if neither matches.
HttpReply logout(KernelContext& ctx, HttpCall& call)
{
    const qint64 now = nowMs();
    QList<QString> revoked;
    const QString bearer = bearerToken(call.request);
    if (!bearer.isEmpty()) {
        // An expired but genuine token still names the sign-in to end.
        const auto verified = ctx.tokens.verifyAccessToken(bearer, now / 1000, true);
        // The sign-in must be active for the very identity the token names. Only those that revoke
        // confirms are reported.
        if (verified.claims && ctx.signIns.isActive(verified.claims->sid, verified.claims->sub)
            && ctx.signIns.revoke(verified.claims->sid, now))
            revoked.append(verified.claims->sid);
    }
    try {
        const JsonBody body = call.body(true);
        if (const auto token = body.optionalString("refresh_token")) {
            // Expiry and rotation are not looked at: an old refresh token still tells which
            // sign-in to end.
            const auto row = ctx.signIns.refreshToken(TokenService::refreshTokenHash(*token));
            if (row && ctx.signIns.revoke(row->signInId, now))
                revoked.append(row->signInId);
        }
    } catch (const ApiError&) {
        // Signing out never fails for the caller.
    }
    if (ctx.events && !revoked.isEmpty())
        ctx.events->signInsRevoked(revoked);
    return HttpReply::json(Json { { "ok", true } });
}

} // namespace

Json identityJson(const IdentityRow& identity)
{
    Json out = Json::object();
    out["id"] = toStd(identity.id);
    out["email"] = toStd(identity.email);
    if (!identity.displayName.isEmpty())
        out["display_name"] = toStd(identity.displayName);
    out["role"] = toStd(identity.role);
    out["tenant_id"] = toStd(identity.tenantId);
    out["tenant_slug"] = toStd(identity.tenantSlug);
    return out;
}

QString validatedEmail(const QString& raw)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    // Normalised before the check, and that form is returned. Callers must go on with the result,
    // not with their own input, or later lookups may miss the row.
    const QString email = IdentityStore::normalizeEmail(raw);
    if (email.size() > 254 || !pattern.match(email).hasMatch())
        throw ApiError(422, QStringLiteral("invalid_email"), QStringLiteral("Enter a valid email address"));
    return email;
}

void requirePasswordPolicy(const QString& password)
{
    if (PasswordHasher::meetsPolicy(password))
        return;
    // Say which end of the range was missed: a long password is not "too short".
    if (PasswordHasher::lengthOf(password) > PasswordHasher::kMaxLength)
        throw ApiError(422, QStringLiteral("weak_password"),
            QStringLiteral("Passwords can have at most %1 characters").arg(PasswordHasher::kMaxLength));
    throw ApiError(422, QStringLiteral("weak_password"),
        QStringLiteral("Passwords need at least %1 characters").arg(PasswordHasher::kMinLength));
}

QString validatedDisplayName(const QString& name)
{
    // Trimmed before measuring, so outer spaces do not count, and a name of spaces alone ends up
    // as a null text.
    const QString trimmed = name.trimmed();
    if (trimmed.size() > 100)
        throw ApiError(422, QStringLiteral("invalid_display_name"), QStringLiteral("A display name has at most 100 characters"));
    return trimmed.isEmpty() ? QString() : trimmed;
}

void addAuthRoutes(HttpRouter& router, KernelContext& ctx)
{
    using M = QHttpServerRequest::Method;
    using A = HttpRouter::Access;
    // The first four are open because a client may have no valid access token when it needs them;
    // logout reads the bearer token itself.
    router.add(M::Post, QStringLiteral("/v1/auth/signup"), A::open, [&ctx](HttpCall& c) { return signup(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/auth/login"), A::open, [&ctx](HttpCall& c) { return login(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/auth/refresh"), A::open, [&ctx](HttpCall& c) { return refresh(ctx, c); });
    router.add(M::Post, QStringLiteral("/v1/auth/logout"), A::open, [&ctx](HttpCall& c) { return logout(ctx, c); });
    router.add(M::Get, QStringLiteral("/v1/auth/me"), A::signedIn,
        [](HttpCall& c) { return HttpReply::json(identityJson(c.caller().identity)); });
}
