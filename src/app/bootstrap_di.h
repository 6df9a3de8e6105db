#pragma once

#include <QString>
#include <memory>

class ConsentStore;
class PreferencesStore;
class WorkspaceStore;

// Creates every long-lived service once and registers it in its fixed order.
void bootstrapDi(std::unique_ptr<ConsentStore> consentStore, const QString& lockedBaseUrl,
    std::unique_ptr<WorkspaceStore> workspaceStore, std::shared_ptr<PreferencesStore> prefs);
