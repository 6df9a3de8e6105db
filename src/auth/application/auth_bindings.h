#pragma once

#include "auth/data/secret_backend.h"

#include <memory>

class KernelApiConfig;
class KernelApiHttpClient;
class PreferencesStore;

struct AuthBindings {
    // Registers, in this order and permanently: SecureTokenStore, AuthSessionStore,
    // KernelApiHttpClient (its token provider reads AuthController::currentToken),
    // AuthApi and AuthController, whose start hook begins the session restore.
    // Returns the HTTP client that every later API object uses. Without a secret
    // backend the refresh token goes to the system keyring; the command line passes
    // one that keeps it in memory.
    static KernelApiHttpClient& registerServices(const KernelApiConfig& config, std::shared_ptr<PreferencesStore> prefs,
        std::unique_ptr<SecretBackend> secrets = nullptr);
};
