#include "screen_services.h"

#include "core/registry/service_registry.h"
#include "shell/application/shell_bindings.h"
#include "shell/application/shell_controller.h"
#include "updates/application/updates_bindings.h"

void registerScreenServices(std::shared_ptr<PreferencesStore> prefs)
{
    if (ServiceRegistry::instance().isRegistered<ShellController>())
        return;
    UpdatesBindings::registerServices();
    ShellBindings::registerServices(prefs);
}
