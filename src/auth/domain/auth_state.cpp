/*
 * Maps the AuthState variant to its plain kind and to the signed-in data it carries.
 */
#include "auth/domain/auth_state.h"

AuthStateKind authStateKind(const AuthState& state)
{
    // The numbers are positions in the AuthState variant, so reordering its alternatives means
    // changing these cases.
    switch (state.index()) {
    case 1: return AuthStateKind::signedIn;
    case 2: return AuthStateKind::refreshing;
    case 3: return AuthStateKind::signedOut;
    default: return AuthStateKind::authUnknown;
    }
}

const SignedIn* signedInOf(const AuthState& state)
{
    if (const auto* s = std::get_if<SignedIn>(&state))
        return s;
    if (const auto* r = std::get_if<Refreshing>(&state))
        return &r->previous;
    return nullptr;
}
