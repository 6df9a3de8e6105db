/*
 * Builds the sign-in services from the bottom up: the two stores, then the HTTP client, then the
 * API on top of it, and last the controller, which takes references to them all. The registry owns
 * the objects, so the returned client reference stays usable after this call. The one link
 * pointing back, from client to controller, is resolved through the registry at each token read.
 */
#include "auth/application/auth_bindings.h"

#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "l10n/localization_scope.h"

KernelApiHttpClient& AuthBindings::registerServices(
    const KernelApiConfig& config, std::shared_ptr<PreferencesStore> prefs, std::unique_ptr<SecretBackend> secrets)
{
    auto& registry = ServiceRegistry::instance();
    auto& tokens = registry.put(std::make_unique<SecureTokenStore>(prefs, std::move(secrets)), true);
    auto& session = registry.put(std::make_unique<AuthSessionStore>(prefs), true);
    // Bound late: the controller is registered below, and nothing calls the
    // provider before then (a call earlier is a programming error and throws).
    auto& http = registry.put(std::make_unique<KernelApiHttpClient>(config,
                                  [] { return ServiceRegistry::instance().find<AuthController>().currentToken(); }),
        true);
    auto& api = registry.put(std::make_unique<AuthApi>(http), true);
    registry.put(std::make_unique<AuthController>(api, config, http, session, tokens, currentLocalizations), true);
    return http;
}
