#pragma once

#include "auth/domain/identity.h"

#include <QObject>
#include <QString>
#include <optional>
#include <variant>

// Nothing decided yet.
struct AuthUnknown {
    bool operator==(const AuthUnknown&) const = default;
};

// Signed in with a valid access token.
struct SignedIn {
    Identity identity;
    QString accessToken;
    bool operator==(const SignedIn&) const = default;
};

// A refresh is running; everything still uses `previous`.
struct Refreshing {
    SignedIn previous;
    bool operator==(const Refreshing&) const = default;
};

// Not signed in. The reason is the server's message after a rejected refresh or
// "jwt_parse_failed" after an unusable start-up token.
struct SignedOut {
    std::optional<QString> reason;
    bool operator==(const SignedOut&) const = default;
};

using AuthState = std::variant<AuthUnknown, SignedIn, Refreshing, SignedOut>;

// The class of an AuthState, for views and logs.
class AuthStateKindClass {
    Q_GADGET
public:
    enum Value { authUnknown, signedIn, refreshing, signedOut };
    Q_ENUM(Value)
};
using AuthStateKind = AuthStateKindClass::Value;

AuthStateKind authStateKind(const AuthState& state);

// The signed-in value a state stands for: SignedIn itself or Refreshing's previous.
const SignedIn* signedInOf(const AuthState& state);
