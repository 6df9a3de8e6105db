/*
 * Creates the LiveTransport from the given configuration and hands its ownership to the service
 * registry.
 */
#include "transport/application/transport_bindings.h"

#include "core/registry/service_registry.h"
#include "transport/application/live_transport.h"

LiveTransport& TransportBindings::registerServices(const KernelApiConfig& config)
{
    return ServiceRegistry::instance().put(std::make_unique<LiveTransport>(config), true);
}
