#pragma once

#include "auth/domain/identity.h"

#include <QString>

struct AuthRefreshResponse {
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0; // seconds

    // Throws ContractException "refresh response missing required fields".
    static AuthRefreshResponse fromJson(const Json& value);
};

struct AuthLoginResponse {
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0; // seconds
    Identity identity;

    // Throws ContractException "login response missing required fields", or the
    // identity's own contract error.
    static AuthLoginResponse fromJson(const Json& value);
};
