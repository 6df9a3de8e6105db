#pragma once

#include <memory>

class PreferencesStore;

struct ShellBindings {
    // Theme and locale controllers (the shell controller joins with the shell screens).
    static void registerServices(std::shared_ptr<PreferencesStore> prefs);
};
