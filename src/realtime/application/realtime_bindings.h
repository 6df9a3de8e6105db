#pragma once

class McpStatusController;
class TenantEventDispatcher;

struct RealtimeBindings {
    // The permanent McpStatusController; registered before the chat engine, which feeds it.
    static McpStatusController& registerMcpStatus();
    // The permanent TenantEventDispatcher on the registered LiveTransport; after the chat engine.
    static TenantEventDispatcher& registerDispatcher();
};
