#pragma once

#include <memory>

class PreferencesStore;

// Registers the services that the screens under test look up, in start-up order,
// over a throwaway preferences store. Screen teams add their rows here.
void registerScreenServices(std::shared_ptr<PreferencesStore> prefs);
