#include "app/bootstrap_di.h"

#include "core/kernel_api/kernel_api_config.h"
#include "core/logging/debug_print.h"
#include "core/registry/service_registry.h"
#include "onboarding/data/invite_api.h"
#include "onboarding/data/workspace_store.h"
#include "privacy/application/privacy_bindings.h"
#include "privacy/data/consent_store.h"
#include "shell/application/shell_bindings.h"
#include "updates/application/updates_bindings.h"

void bootstrapDi(std::unique_ptr<ConsentStore> consentStore, const QString& lockedBaseUrl,
    std::unique_ptr<WorkspaceStore> workspaceStore, std::shared_ptr<PreferencesStore> prefs)
{
    auto& registry = ServiceRegistry::instance();

    PrivacyBindings::registerServices(std::move(consentStore));                       // 1

    const KernelApiConfig config = KernelApiConfig::fromBuild().copyWith(lockedBaseUrl);
    debugPrint(QStringLiteral("[orvane] starting; baseUrl=") + config.baseUrl() + QStringLiteral(" wsBase=")
        + config.toWebSocketBase());

    registry.put(std::make_unique<KernelApiConfig>(config), true);                    // 2
    registry.put(std::move(workspaceStore), true);                                    // 3
    registry.put(std::make_unique<InviteApi>(config), true);                          // 4

    UpdatesBindings::registerServices();                                              // 26
    ShellBindings::registerServices(prefs);                                           // 27, 28, 29
}
