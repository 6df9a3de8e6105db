#pragma once

class WorkspaceStore;

struct OnboardingBindings {
    // Registers the permanent OnboardingController over the registered workspace store.
    static void registerServices(WorkspaceStore& store);
};
