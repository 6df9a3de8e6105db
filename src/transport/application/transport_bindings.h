#pragma once

class KernelApiConfig;
class LiveTransport;

struct TransportBindings {
    // The permanent LiveTransport on the given configuration. Start-up then sets
    // its refresh callback (setRefreshAccess) to the auth controller's refresh.
    static LiveTransport& registerServices(const KernelApiConfig& config);
};
