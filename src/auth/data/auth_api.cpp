/*
 * Turns each authentication call into one JSON request and parses the reply into a typed response.
 * Nothing is caught or kept here: new tokens go back to the caller, which stores them, and
 * exceptions pass through co_await to it. Text is taken by value because a suspended coroutine may
 * outlive the caller's arguments.
 */
#include "auth/data/auth_api.h"

#include "core/kernel_api/kernel_api_http_client.h"

AuthApi::AuthApi(KernelApiHttpClient& http)
    : _http(http)
{
}

QCoro::Task<AuthLoginResponse> AuthApi::login(QString email, QString password, bool restore)
{
    Json body = Json::object();
    body["email"] = toStd(email);
    body["password"] = toStd(password);
    if (restore)
        body["restore"] = true;
    const Json reply = co_await _http.postJson(QStringLiteral("/v1/auth/login"), std::move(body));
    co_return AuthLoginResponse::fromJson(reply);
}

QCoro::Task<AuthLoginResponse> AuthApi::signup(std::optional<QString> displayName, QString email, QString password)
{
    Json body = Json::object();
    body["email"] = toStd(email);
    body["password"] = toStd(password);
    // A missing and an empty name are sent alike: without the field.
    if (displayName && !displayName->isEmpty())
        body["display_name"] = toStd(*displayName);
    const Json reply = co_await _http.postJson(QStringLiteral("/v1/auth/signup"), std::move(body));
    co_return AuthLoginResponse::fromJson(reply);
}

QCoro::Task<AuthRefreshResponse> AuthApi::refresh(QString refreshToken)
{
    Json body = Json::object();
    body["refresh_token"] = toStd(refreshToken);
    const Json reply = co_await _http.postJson(QStringLiteral("/v1/auth/refresh"), std::move(body));
    co_return AuthRefreshResponse::fromJson(reply);
}

QCoro::Task<void> AuthApi::logout(std::optional<QString> refreshToken)
{
    // Without a token the body stays unset, rather than becoming an object with an empty field.
    std::optional<Json> body;
    if (refreshToken)
        body = Json { { "refresh_token", toStd(*refreshToken) } };
    co_await _http.postJson(QStringLiteral("/v1/auth/logout"), std::move(body));
}

// Takes no token: at start-up, _runRefresh calls setAccessToken before it gets here.
QCoro::Task<Identity> AuthApi::fetchMe()
{
    const Json reply = co_await _http.getJson(QStringLiteral("/v1/auth/me"));
    co_return Identity::fromJson(reply);
}
