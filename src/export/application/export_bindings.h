#pragma once

class ExportController;
class KernelApiHttpClient;

struct ExportBindings {
    // The export controller, over the one HTTP client.
    static ExportController& registerServices(KernelApiHttpClient& http);
};
