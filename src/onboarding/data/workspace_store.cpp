/*
 * Stores workspaces as a list of JSON texts under one preferences key and the active id under
 * another. add() and replace() read the list, edit that copy and let _persist() write it back
 * whole. Since list() leaves out entries it can't read, the next such write drops them from the
 * preferences too. ensureLockedWorkspace() uses the same calls to fill in a first workspace.
 */
#include "onboarding/data/workspace_store.h"

#include "core/logging/debug_print.h"
#include "core/prefs/preferences_store.h"

#include <QUuid>

// prefs must not be null, as the methods use it without a check.
WorkspaceStore::WorkspaceStore(std::shared_ptr<PreferencesStore> prefs)
    : _prefs(std::move(prefs))
{
}

std::unique_ptr<WorkspaceStore> WorkspaceStore::open(std::shared_ptr<PreferencesStore> prefs)
{
    return std::make_unique<WorkspaceStore>(std::move(prefs));
}

QList<Workspace> WorkspaceStore::list() const
{
    QList<Workspace> out;
    // A key that was never written counts as an empty list.
    const QStringList raw = _prefs->getStringList(QLatin1String(kWorkspacesKey)).value_or(QStringList {});
    for (const QString& text : raw) {
        // An entry that is not a workspace is skipped rather than failing the whole list.
        try {
            if (auto ws = Workspace::fromJson(Json::parse(text.toStdString())))
                out << *ws;
            else
                debugPrint(QStringLiteral("[workspaces] skipped a stored entry that is not a workspace"));
        } catch (const Json::exception&) {
            debugPrint(QStringLiteral("[workspaces] skipped a stored entry that is not JSON"));
        }
    }
    return out;
}

// Appends without comparing ids; for a workspace that may already be stored, replace() is the one
// to use.
void WorkspaceStore::add(const Workspace& workspace)
{
    QList<Workspace> all = list();
    all << workspace;
    _persist(all);
}

void WorkspaceStore::replace(const Workspace& workspace)
{
    QList<Workspace> all = list();
    // A known workspace keeps its position in the list, and an unknown one goes to the end.
    bool replaced = false;
    for (auto& ws : all) {
        if (ws.id == workspace.id) {
            ws = workspace;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        all << workspace;
    _persist(all);
}

std::optional<Workspace> WorkspaceStore::findByServerAndTenant(const QString& serverUrl, const QString& tenantId) const
{
    for (const auto& ws : list())
        if (ws.serverUrl == serverUrl && ws.tenantId == tenantId)
            return ws;
    return std::nullopt;
}

// The id is returned as stored, without checking that the list still has a workspace for it.
std::optional<QString> WorkspaceStore::getActiveId() const
{
    return _prefs->getString(QLatin1String(kActiveKey));
}

void WorkspaceStore::setActive(const QString& id)
{
    _prefs->setString(QLatin1String(kActiveKey), id);
}

void WorkspaceStore::_persist(const QList<Workspace>& list)
{
    QStringList raw;
    for (const auto& ws : list)
        raw << QString::fromStdString(ws.toJson().dump());
    _prefs->setStringList(QLatin1String(kWorkspacesKey), raw);
}

void ensureLockedWorkspace(WorkspaceStore& store, const QString& lockedBaseUrl)
{
    // A stored active id alone ends the call, even when that workspace belongs to a server other
    // than lockedBaseUrl.
    if (store.getActiveId())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    Workspace ws { QUuid::createUuid().toString(QUuid::WithoutBraces), lockedBaseUrl, QString(),
        QStringLiteral("tarsel"), now, now };
    // Added first, so the id made active already has its entry.
    store.add(ws);
    store.setActive(ws.id);
}
