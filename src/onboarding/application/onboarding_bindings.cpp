/*
 * Puts an OnboardingController into the service registry; it keeps a reference to the store, which
 * must outlive it.
 */
#include "onboarding/application/onboarding_bindings.h"

#include "core/registry/service_registry.h"
#include "onboarding/application/onboarding_controller.h"

void OnboardingBindings::registerServices(WorkspaceStore& store)
{
    ServiceRegistry::instance().put(std::make_unique<OnboardingController>(store), true);
}
