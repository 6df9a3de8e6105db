/*
 * Turns account operations into requests on the kernel's HTTP client and parses the replies into
 * domain types. Exceptions from the client or the parsers reach the caller, except for one case in
 * changePassword.
 */
#include "account/data/account_api.h"

#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"

AccountApi::AccountApi(KernelApiHttpClient& http)
    : _http(http)
{
}

QCoro::Task<IdentityProfile> AccountApi::me()
{
    const Json body = co_await _http.getJson(QStringLiteral("/v1/auth/me"));
    co_return IdentityProfile::fromJson(body);
}

QCoro::Task<IdentityProfile> AccountApi::updateProfile(QString displayName)
{
    Json body = Json::object();
    body["display_name"] = json::str(displayName);
    const Json reply = co_await _http.patchJson(QStringLiteral("/v1/me"), std::move(body));
    // The reply must be a full profile, read by the same rules as in me.
    co_return IdentityProfile::fromJson(reply);
}

QCoro::Task<void> AccountApi::changePassword(QString current, QString next)
{
    Json body = Json::object();
    body["current_password"] = json::str(current);
    body["new_password"] = json::str(next);
    try {
        // Only a ContractException is swallowed below; a refused password, for instance, still
        // reaches the caller.
        co_await _http.postJson(QStringLiteral("/v1/me/password"), std::move(body));
    } catch (const ContractException&) {
        // The password changed; what the reply says besides is not read.
    }
}

QCoro::Task<Usage> AccountApi::getUsage()
{
    const Json body = co_await _http.getJson(QStringLiteral("/v1/me/usage"));
    co_return Usage::fromJson(body);
}

QCoro::Task<void> AccountApi::deleteAccount()
{
    co_await _http.deletePath(QStringLiteral("/v1/me"));
}
