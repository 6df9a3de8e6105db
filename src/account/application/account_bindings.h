#pragma once

class KernelApiHttpClient;

struct AccountBindings {
    // Registers, each made at its first lookup: the AccountApi on the HTTP client,
    // then the profile, password-change and usage controllers over it.
    static void registerServices(KernelApiHttpClient& http);
};
