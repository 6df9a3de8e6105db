#pragma once

#include "chat/application/chat_controller.h"

#include <memory>

class AppLifecycleSource;
class KernelApiHttpClient;
class PreferencesStore;

struct ChatBindings {
    struct Dependencies {
        KernelApiHttpClient* http = nullptr;
        // The preferences store of the process, for the last-seen markers; the
        // user's default store when null.
        std::shared_ptr<PreferencesStore> prefs;
        // The live transport, adapted.
        std::shared_ptr<ChatTransport> transport;
        // McpStatusController::apply of the registered controller.
        McpStatusSink mcpStatus;
        // AuthController::refreshAccessToken of the registered controller, as a token.
        AccessTokenRefresh refreshAccessToken;
        // The user's language choice, else the device's "zh" or "en", else "en".
        ReplyLanguageProvider replyLanguage;
        // Where the lifecycle notifications come from; the bindings make one that
        // follows the running application when null. The main window is added
        // later through LifecycleReconnector's source.
        AppLifecycleSource* lifecycleSource = nullptr;
    };

    // Registers, in this order: TranscriptApi (not permanent), LastSeenStore,
    // ChatController and LifecycleReconnector (all three permanent).
    static void registerServices(Dependencies deps);
};
