#pragma once

class KernelApiHttpClient;

struct AdminBindings {
    // Registers, each made at its first lookup: the AdminApi on the HTTP client,
    // then the AdminController over it.
    static void registerServices(KernelApiHttpClient& http);
};
