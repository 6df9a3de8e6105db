/*
 * Puts an ExportController into the service registry; http is kept by reference and must outlive
 * it.
 */
#include "export/application/export_bindings.h"

#include "core/registry/service_registry.h"
#include "export/application/export_controller.h"

ExportController& ExportBindings::registerServices(KernelApiHttpClient& http)
{
    return ServiceRegistry::instance().put(std::make_unique<ExportController>(http), true);
}
