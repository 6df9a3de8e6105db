#pragma once

class KernelApiHttpClient;
class SessionsController;

struct SessionsBindings {
    // Registers the SessionsApi on the HTTP client (not permanent) and the
    // permanent SessionsController over it.
    static SessionsController& registerServices(KernelApiHttpClient& http);
};
