/*
 * Creates the two realtime services and puts them into the service registry; the dispatcher is not
 * started here.
 */
#include "realtime/application/realtime_bindings.h"

#include "core/registry/service_registry.h"
#include "realtime/application/mcp_status_controller.h"
#include "realtime/application/tenant_event_dispatcher.h"

McpStatusController& RealtimeBindings::registerMcpStatus()
{
    return ServiceRegistry::instance().put(std::make_unique<McpStatusController>(), true);
}

TenantEventDispatcher& RealtimeBindings::registerDispatcher()
{
    auto& registry = ServiceRegistry::instance();
    // The transport is looked up right now, so it has to be registered before this call.
    return registry.put(std::make_unique<TenantEventDispatcher>(registry.find<LiveTransport>()), true);
}
