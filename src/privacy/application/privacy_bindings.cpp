/*
 * Puts the consent controller and the sheet requests into the service registry, joins them through
 * two callbacks and then loads the stored consent.
 */
#include "privacy/application/privacy_bindings.h"

#include "core/registry/service_registry.h"
#include "privacy/application/consent_controller.h"
#include "privacy/application/permission_sheet_requests.h"

void PrivacyBindings::registerServices(std::unique_ptr<ConsentStore> store)
{
    auto& controller = ServiceRegistry::instance().put(
        std::make_unique<ConsentController>(std::move(store), PolicyConfig::fromBuild()), true);
    // The window's sheet host answers; it lives as long as the controller.
    auto& sheets = ServiceRegistry::instance().put(std::make_unique<PermissionSheetRequests>(), true);
    // Both lambdas hold a reference to sheets, so it has to stay alive as long as the controller
    // may call them.
    controller.setPermissionSheetPresenter([&sheets](ConsentPermission p) { return sheets.present(p); });
    controller.setPermissionSheetAvailable([&sheets] { return sheets.hasHost(); });
    controller.load();
}
