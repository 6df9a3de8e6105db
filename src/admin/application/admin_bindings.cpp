/*
 * Wires the admin services into the registry as factories, so registering builds neither of them.
 */
#include "admin/application/admin_bindings.h"

#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "core/registry/service_registry.h"

void AdminBindings::registerServices(KernelApiHttpClient& http)
{
    auto& registry = ServiceRegistry::instance();
    // Captured by reference and kept by the AdminApi, so the client must outlive both.
    registry.lazyPut<AdminApi>([&http] { return std::make_unique<AdminApi>(http); });
    registry.lazyPut<AdminController>(
        [] { return std::make_unique<AdminController>(ServiceRegistry::instance().find<AdminApi>()); });
}
