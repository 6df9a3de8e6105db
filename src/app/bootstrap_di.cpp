/*
 * Wires the app's services together through the one ServiceRegistry. A single configuration goes
 * to the invite, sign-in and transport steps; the sign-in step returns the HTTP client that
 * sessions, chat, account, admin and export share, and the transport step returns the connection
 * that chat and WeChat share. Token refresh, MCP status and reply language are passed as functions
 * that search the registry when called, so their target must be registered by the first call, not
 * when the link is made.
 */
#include "app/bootstrap_di.h"

#include "account/application/account_bindings.h"
#include "admin/application/admin_bindings.h"
#include "auth/application/auth_bindings.h"
#include "auth/application/auth_controller.h"
#include "chat/application/chat_bindings.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/logging/debug_print.h"
#include "core/registry/service_registry.h"
#include "desktop/application/desktop_bindings.h"

#include "app/refresh_adapters.h"

#include <QLocale>
#include "onboarding/application/onboarding_bindings.h"
#include "onboarding/data/invite_api.h"
#include "onboarding/data/workspace_store.h"
#include "privacy/application/privacy_bindings.h"
#include "realtime/application/mcp_status_controller.h"
#include "realtime/application/realtime_bindings.h"
#include "export/application/export_bindings.h"
#include "sessions/application/sessions_bindings.h"
#include "privacy/data/consent_store.h"
#include "shell/application/locale_controller.h"
#include "shell/application/shell_bindings.h"
#include "updates/application/updates_bindings.h"
#include "transport/application/live_transport.h"
#include "transport/application/transport_bindings.h"
#include "wechat/application/wechat_bindings.h"

namespace {

// Looked up at send time: the locale controller registers after the chat services.
std::optional<QString> replyLanguageNow()
{
    try {
        // Before the controller is registered the lookup throws; the catch turns that, like any
        // other failure, into no language, so the exception does not reach the chat code that
        // asked.
        return replyLanguage(ServiceRegistry::instance().find<LocaleController>(), QLocale::system().name());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// Must run before registerQmlServices, which looks up controllers in the same registry. The two
// stores are handed over for good, while `prefs` is shared by sign-in, chat, shell and desktop.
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
    // The `workspaceStore` pointer was emptied by the move above, so the store is fetched back
    // from the registry.
    OnboardingBindings::registerServices(registry.find<WorkspaceStore>());            // 5

    KernelApiHttpClient& http = AuthBindings::registerServices(config, prefs);        // 6 to 10

    LiveTransport& transport = TransportBindings::registerServices(config);           // 11
    transport.setRefreshAccess(refreshAdapters::forTransport);

    SessionsBindings::registerServices(http);                                         // 12, 13

    RealtimeBindings::registerMcpStatus();                                            // 14

    ChatBindings::Dependencies chat;                                                  // 15 to 18
    chat.http = &http;
    chat.prefs = prefs;
    chat.transport = std::make_shared<LiveTransportChatAdapter>(transport);
    chat.mcpStatus = [](const McpStatusEvent& e) { ServiceRegistry::instance().find<McpStatusController>().apply(e); };
    // Chat gets a token or nothing, so a rejected sign-in and a passing failure look alike to it;
    // the adapter given to the transport keeps the two apart.
    chat.refreshAccessToken = refreshAdapters::forChat;
    chat.replyLanguage = replyLanguageNow;
    ChatBindings::registerServices(std::move(chat));

    RealtimeBindings::registerDispatcher();                                           // 19

    AccountBindings::registerServices(http);                                          // 20 to 23
    AdminBindings::registerServices(http);                                            // 24, 25
    WechatBindings::registerServices(transport);
    ExportBindings::registerServices(http);

    UpdatesBindings::registerServices();                                              // 26
    ShellBindings::registerServices(prefs);                                           // 27, 28, 29

    DesktopBindings::registerServices(prefs);
    // Comes last, when both the chat services and the desktop services are registered.
    DesktopBindings::watchChat();
}
