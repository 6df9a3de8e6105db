#pragma once

#include <memory>

class PreferencesStore;

struct ShellBindings {
    // Theme, locale and shell controllers, in that order.
    static void registerServices(std::shared_ptr<PreferencesStore> prefs);
};
