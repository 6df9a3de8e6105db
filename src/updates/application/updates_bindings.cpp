/*
 * Creates the update controller and hands its ownership to the service registry.
 */
#include "updates/application/updates_bindings.h"

#include "core/registry/service_registry.h"
#include "updates/application/update_controller.h"

void UpdatesBindings::registerServices()
{
    ServiceRegistry::instance().put(std::make_unique<UpdateController>(), true); // 26
}
