/*
 * Puts the sessions API into the registry first, because the controller is constructed from the
 * registered object.
 */
#include "sessions/application/sessions_bindings.h"

#include "core/registry/service_registry.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"

SessionsController& SessionsBindings::registerServices(KernelApiHttpClient& http)
{
    auto& registry = ServiceRegistry::instance();
    SessionsApi& api = registry.put(std::make_unique<SessionsApi>(http));
    return registry.put(std::make_unique<SessionsController>(api), true);
}
