#pragma once

#include "http/http_types.h"
#include "kernel_context.h"

#include <optional>

class QHttpServerRequest;

// Checks a bearer access token: signature, expiry, a live sign-in and an identity in good standing.
// Shared by the HTTP routes and the socket's auth frame.
struct TokenCheck {
    std::optional<AuthContext> context;
    QString code;    // "auth.invalid_token", "auth.token_expired" or "auth.session_revoked" on failure
    QString message;
};
TokenCheck checkAccessToken(KernelContext& ctx, const QString& token);

// The HttpRouter authenticator: throws ApiError 401 with a code beginning "auth.".
AuthContext authenticateRequest(KernelContext& ctx, const QHttpServerRequest& request);

// The bearer token of the request, or an empty string.
QString bearerToken(const QHttpServerRequest& request);
