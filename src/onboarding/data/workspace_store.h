#pragma once

#include "onboarding/domain/workspace.h"

#include <QList>
#include <memory>
#include <optional>

class PreferencesStore;

// Workspaces and the active one, read from and written to the preferences store on every call.
class WorkspaceStore {
public:
    static constexpr const char* kWorkspacesKey = "orvane.workspaces";
    static constexpr const char* kActiveKey = "orvane.active_workspace_id";

    explicit WorkspaceStore(std::shared_ptr<PreferencesStore> prefs);
    static std::unique_ptr<WorkspaceStore> open(std::shared_ptr<PreferencesStore> prefs);

    QList<Workspace> list() const;
    void add(const Workspace& workspace);
    void replace(const Workspace& workspace);
    std::optional<Workspace> findByServerAndTenant(const QString& serverUrl, const QString& tenantId) const;
    std::optional<QString> getActiveId() const;
    void setActive(const QString& id);

private:
    void _persist(const QList<Workspace>& list);

    std::shared_ptr<PreferencesStore> _prefs;
};

// At start-up: when no workspace is active, store one for the locked server and activate it.
void ensureLockedWorkspace(WorkspaceStore& store, const QString& lockedBaseUrl);
