#pragma once

#include "core/json/json.h"
#include "kernel_context.h"

class HttpRouter;
struct IdentityRow;

// POST /v1/auth/signup, /login, /refresh, /logout and GET /v1/auth/me.
void addAuthRoutes(HttpRouter& router, KernelContext& ctx);

// The identity as the client reads it: id, email, display_name (when set), role, tenant_id, tenant_slug.
Json identityJson(const IdentityRow& identity);

// Shared checks for account data written by sign-up, the profile and administration.
// Each throws ApiError 422 with its code.
QString validatedEmail(const QString& email);                 // "invalid_email"
void requirePasswordPolicy(const QString& password);          // "weak_password"
QString validatedDisplayName(const QString& name);            // "invalid_display_name"; empty gives a null text
