#include "privacy/application/privacy_bindings.h"

#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"

void PrivacyBindings::registerServices(std::unique_ptr<ConsentStore> store)
{
    auto& controller = ServiceRegistry::instance().put(
        std::make_unique<ConsentController>(std::move(store), PolicyConfig::fromBuild()), true);
    controller.load();
}
