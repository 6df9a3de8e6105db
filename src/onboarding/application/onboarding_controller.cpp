/*
 * Connects the application to the server named by a text input. connectToServer() resolves the
 * input through ServerCatalog, repoints the clients, saves the workspace and makes it active, and
 * reports Connected last. requestConnect() takes the same path for views but catches exceptions.
 * State changes go through _setState(), which decides whether a signal is due.
 */
#include "onboarding/application/onboarding_controller.h"

#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/debug_print.h"
#include "core/registry/service_registry.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"
#include "transport/application/live_transport.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <exception>

namespace {

QString randomId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Both are repointed together so that requests and the live connection go to the same server.
void repointRegisteredClients(const QString& baseUrl)
{
    auto& registry = ServiceRegistry::instance();
    registry.find<KernelApiHttpClient>().setBaseUrl(baseUrl);
    registry.find<LiveTransport>().setBaseUrl(baseUrl);
}

} // namespace

// An empty newId or selectServer is replaced by randomId() or repointRegisteredClients(); passing
// a selection function keeps the controller away from the registry.
OnboardingController::OnboardingController(
    WorkspaceStore& store, IdGenerator newId, ServerSelection selectServer, QObject* parent)
    : QObject(parent)
    , _store(store)
    , _newId(newId ? std::move(newId) : IdGenerator(randomId))
    , _selectServer(selectServer ? std::move(selectServer) : ServerSelection(repointRegisteredClients))
{
}

void OnboardingController::connectToServer(const QString& input)
{
    const std::optional<QString> url = ServerCatalog::resolve(input);
    // Input that doesn't resolve leaves the clients and the stored workspaces untouched.
    if (!url) {
        _setState(OnboardingState::ErrorInvalidUrl);
        return;
    }
    // Done before Connected is announced, so a view that reacts to the state already talks to the
    // new server.
    _selectServer(*url);

    // resolve() returns a canonical URL, so plain text comparison finds an earlier connection. Its
    // id and addedAt are then kept, and lastUsedAt moves on.
    const std::optional<Workspace> existing = _store.findByServerAndTenant(*url, QString());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Workspace workspace;
    workspace.id = existing ? existing->id : _newId();
    workspace.serverUrl = *url;
    workspace.tenantId = QString();
    workspace.displayName = ServerCatalog::codeFor(*url).value_or(QUrl(*url).host());
    workspace.addedAt = existing ? existing->addedAt : now;
    workspace.lastUsedAt = now;
    // replace() appends when the id is new, so it serves both cases. It comes before setActive()
    // so that the active id refers to a stored entry.
    _store.replace(workspace);
    _store.setActive(workspace.id);
    _setState(OnboardingState::Connected);
}

void OnboardingController::requestConnect(const QString& input)
{
    try {
        connectToServer(input);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[onboarding] connect failed: ") + QString::fromUtf8(e.what()));
    }
}

QString OnboardingController::activeWorkspaceId() const
{
    return _store.getActiveId().value_or(QString());
}

// A second invalid input in a row emits no signal, since the state is already ErrorInvalidUrl.
void OnboardingController::_setState(OnboardingState state)
{
    // Connected is announced again so that the gate rereads the active workspace.
    if (_state == state && state != OnboardingState::Connected)
        return;
    // Set before the signal so that handlers read the new state.
    _state = state;
    emit stateChanged();
}
