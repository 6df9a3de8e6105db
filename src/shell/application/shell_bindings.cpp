/*
 * Registers the shell's controllers in the service registry, with one preferences store shared by
 * the two that persist a choice.
 */
#include "shell/application/shell_bindings.h"

#include "core/registry/service_registry.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_controller.h"
#include "shell/application/theme_controller.h"

void ShellBindings::registerServices(std::shared_ptr<PreferencesStore> prefs)
{
    auto& registry = ServiceRegistry::instance();
    registry.put(std::make_unique<ThemeController>(prefs), true);           // 27
    auto& locale = registry.put(std::make_unique<LocaleController>(prefs), true); // 28
    // Reads the stored language before the shell controller is created; the theme reads its own in
    // onStart().
    locale.load();
    registry.put(std::make_unique<ShellController>(), true);                 // 29
}
