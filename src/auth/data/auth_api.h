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
    QCoro::Task<void> logout();
    QCoro::Task<Identity> fetchMe();

private:
    KernelApiHttpClient& _http;
};
