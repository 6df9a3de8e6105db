#pragma once

#include <memory>

class AuthController;
class ChatController;
class ChatTransport;
class KernelApiConfig;
class KernelApiHttpClient;
class LiveTransport;
class PreferencesStore;

// The services of the app that need no display, built and connected the way the
// app's start-up does (same rows, same order, same callbacks), except that the
// refresh token stays in memory instead of the keyring.
struct HeadlessServices {
    KernelApiHttpClient* http = nullptr;
    AuthController* auth = nullptr;
    LiveTransport* transport = nullptr;
    ChatController* chat = nullptr;
    // The chat engine's view of the transport: its signals fire after the chat
    // controller has applied each event, so listeners read the updated state.
    std::shared_ptr<ChatTransport> chatTransport;
};

// Registers KernelApiConfig, the auth rows (token store on an in-memory backend,
// session store, HTTP client, auth API, auth controller), LiveTransport with its
// refresh callback, McpStatusController, the chat rows and TenantEventDispatcher.
// Call once per process.
HeadlessServices registerHeadlessServices(const KernelApiConfig& config, std::shared_ptr<PreferencesStore> prefs);
