/*
 * Fills the service registry in dependency order and hands back pointers to the main services.
 * Authentication comes first because its HTTP client feeds the chat services, and the transport
 * follows because the chat adapter wraps it. The callbacks given to the chat link it to token
 * refresh, tool-server status and the reply language.
 */
#include "cli/headless_services.h"

#include "auth/application/auth_bindings.h"
#include "auth/application/auth_controller.h"
#include "chat/application/chat_bindings.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "cli/memory_secret_backend.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "l10n/localization_scope.h"
#include "realtime/application/mcp_status_controller.h"
#include "realtime/application/realtime_bindings.h"
#include "shell/application/locale_controller.h"
#include "transport/application/live_transport.h"
#include "transport/application/transport_bindings.h"

#include "app/refresh_adapters.h"

#include <QLocale>

HeadlessServices registerHeadlessServices(const KernelApiConfig& config, std::shared_ptr<PreferencesStore> prefs)
{
    auto& registry = ServiceRegistry::instance();
    HeadlessServices out;

    registry.put(std::make_unique<KernelApiConfig>(config), true);

    // The auth rows of the app, with the token store kept in memory.
    KernelApiHttpClient& http = AuthBindings::registerServices(config, prefs, std::make_unique<InMemorySecretBackend>());
    // Looked up, not created: the auth registration above must have run. The raw pointers in the
    // result own nothing.
    out.auth = &registry.find<AuthController>();
    out.http = &http;

    LiveTransport& transport = TransportBindings::registerServices(config);
    transport.setRefreshAccess(refreshAdapters::forTransport);
    out.transport = &transport;

    RealtimeBindings::registerMcpStatus();

    // The language rule of the app; the choice lives in this run's preferences.
    auto locale = std::make_shared<LocaleController>(prefs);

    ChatBindings::Dependencies chat;
    chat.http = &http;
    chat.prefs = prefs;
    // The chat services and the caller share this one adapter, so both see the same signals. It
    // refers to the transport registered above.
    out.chatTransport = std::make_shared<LiveTransportChatAdapter>(transport);
    chat.transport = out.chatTransport;
    // The controller is looked up when an event arrives, not now.
    chat.mcpStatus = [](const McpStatusEvent& e) { ServiceRegistry::instance().find<McpStatusController>().apply(e); };
    chat.refreshAccessToken = refreshAdapters::forChat;
    // The lambda's shared pointer keeps the locale controller alive after this function returns,
    // and the language is worked out anew on each call.
    chat.replyLanguage = [locale]() -> std::optional<QString> { return replyLanguage(*locale, QLocale::system().name()); };
    ChatBindings::registerServices(std::move(chat));
    out.chat = &registry.find<ChatController>();

    RealtimeBindings::registerDispatcher();
    return out;
}
