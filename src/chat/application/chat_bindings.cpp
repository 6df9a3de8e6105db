/*
 * Builds the chat services and registers them so that each finds what it refers to already in
 * place: the API and the last-seen store first, then the controller that takes references to them,
 * then the reconnector.
 */
#include "chat/application/chat_bindings.h"

#include "chat/application/app_lifecycle_source.h"
#include "chat/application/lifecycle_reconnector.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"

#include <QCoreApplication>

void ChatBindings::registerServices(Dependencies deps)
{
    auto& registry = ServiceRegistry::instance();

    // http is dereferenced here, so callers must set it even though it defaults to null.
    auto& api = registry.put(std::make_unique<TranscriptApi>(*deps.http), false);
    auto& lastSeen = registry.put(deps.prefs ? std::make_unique<LastSeenStore>([prefs = deps.prefs] { return prefs; })
                                             : std::make_unique<LastSeenStore>(),
        true);
    // The controller and the reconnect callback each hold a copy of this pointer, so both keep the
    // transport alive.
    std::shared_ptr<ChatTransport> transport = deps.transport;
    registry.put(std::make_unique<ChatController>(lastSeen, std::move(deps.replyLanguage), std::move(deps.mcpStatus),
                     std::move(deps.refreshAccessToken), api, transport),
        true);

    AppLifecycleSource* source = deps.lifecycleSource;
    // Owns a source made here until the reconnector exists; then Qt parenting takes over and
    // deletes it with the reconnector. A source passed in is not reparented.
    std::unique_ptr<AppLifecycleSource> ownSource;
    if (!source) {
        ownSource = std::make_unique<AppLifecycleSource>();
        ownSource->watchApplication(QCoreApplication::instance());
        source = ownSource.get();
    }
    auto reconnector = std::make_unique<LifecycleReconnector>(
        [transport] { transport->reconnectNow(); },
        [] {
            // Nobody awaits the reload; the loader swallows its own failures.
            ServiceRegistry::instance().find<ChatController>().refreshActiveSession();
        },
        source);
    if (ownSource)
        ownSource.release()->setParent(reconnector.get());
    registry.put(std::move(reconnector), true);
}
