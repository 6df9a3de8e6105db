/*
 * Turns the server's refresh and login replies into typed values, or throws ContractException, so
 * callers do not see a half-filled response.
 */
#include "auth/domain/auth_responses.h"

#include "core/kernel_api/kernel_api_exception.h"

AuthRefreshResponse AuthRefreshResponse::fromJson(const Json& value)
{
    const auto access = json::string(value, "access_token");
    const auto refresh = json::string(value, "refresh_token");
    const auto expiresIn = json::integer(value, "expires_in");
    // The test is for presence, not value, so an expires_in that reads as 0 is accepted.
    if (!access || !refresh || !expiresIn)
        throw ContractException(QStringLiteral("refresh response missing required fields"));
    return AuthRefreshResponse { *access, *refresh, *expiresIn };
}

AuthLoginResponse AuthLoginResponse::fromJson(const Json& value)
{
    const auto access = json::string(value, "access_token");
    const auto refresh = json::string(value, "refresh_token");
    const auto expiresIn = json::integer(value, "expires_in");
    const Json* identity = json::member(value, "identity");
    // is_object is checked here so that an identity of the wrong kind is reported as a login
    // error, not as an identity one.
    if (!access || !refresh || !expiresIn || !identity || !identity->is_object())
        throw ContractException(QStringLiteral("login response missing required fields"));
    return AuthLoginResponse { *access, *refresh, *expiresIn, Identity::fromJson(*identity) };
}
