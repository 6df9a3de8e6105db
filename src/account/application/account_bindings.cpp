/*
 * Registers factories for the account services; each controller's factory looks up the shared
 * AccountApi itself, so the order of registration does not matter.
 */
#include "account/application/account_bindings.h"

#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "auth/application/auth_controller.h"
#include "core/registry/service_registry.h"

void AccountBindings::registerServices(KernelApiHttpClient& http)
{
    auto& registry = ServiceRegistry::instance();
    // Captured by reference: the client must still exist when the first lookup runs this factory.
    registry.lazyPut<AccountApi>([&http] { return std::make_unique<AccountApi>(http); });
    registry.lazyPut<ProfileController>(
        [] { return std::make_unique<ProfileController>(ServiceRegistry::instance().find<AccountApi>()); });
    registry.lazyPut<PasswordChangeController>([] {
        auto& registry = ServiceRegistry::instance();
        // AuthController is registered elsewhere and must be available by this lookup; the
        // captured pointer needs it to outlive the controller.
        AuthController* auth = &registry.find<AuthController>();
        return std::make_unique<PasswordChangeController>(registry.find<AccountApi>(), [auth] { return auth->logout(); });
    });
    registry.lazyPut<UsageController>(
        [] { return std::make_unique<UsageController>(ServiceRegistry::instance().find<AccountApi>()); });
}
