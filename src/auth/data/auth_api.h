#pragma once

#include "auth/domain/auth_responses.h"
#include "auth/domain/identity.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class KernelApiHttpClient;

// The kernel's authentication endpoints. Failures arrive as KernelApiException kinds.
class AuthApi {
public:
    explicit AuthApi(KernelApiHttpClient& http);

    QCoro::Task<AuthLoginResponse> login(QString email, QString password, bool restore = false);
    QCoro::Task<AuthLoginResponse> signup(std::optional<QString> displayName, QString email, QString password);
    QCoro::Task<AuthRefreshResponse> refresh(QString refreshToken);
    // With the refresh token, the kernel ends that sign-in even though no bearer token is sent.
    QCoro::Task<void> logout(std::optional<QString> refreshToken = std::nullopt);
    QCoro::Task<Identity> fetchMe();

private:
    KernelApiHttpClient& _http;
};
