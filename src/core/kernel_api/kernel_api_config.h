#pragma once

#include <QString>
#include <chrono>

// Where the kernel is and the fixed durations every component uses with it.
class KernelApiConfig {
public:
    static constexpr std::chrono::milliseconds kRequestTimeout { 15000 };
    // The whole exchange, head and body: a body that trickles in must end too.
    static constexpr std::chrono::milliseconds kResponseTimeout { 60000 };
    static constexpr std::chrono::milliseconds kConnectTimeout { 8000 };
    static constexpr std::chrono::milliseconds kRefreshLeadTime { 60000 };
    static constexpr std::chrono::milliseconds kMinRefreshDelay { 5000 };

    explicit KernelApiConfig(QString baseUrl);

    static KernelApiConfig fromBuild();
    KernelApiConfig copyWith(const QString& baseUrl) const;

    static QString _trimTrailingSlash(const QString& url);
    // A server address as a person typed it (--server): blanks around it and one
    // trailing slash go, so that paths and the socket address join cleanly.
    static QString normalizeServerUrl(const QString& url);
    QString toWebSocketBase() const;

    const QString& baseUrl() const { return _baseUrl; }
    std::chrono::milliseconds requestTimeout() const { return _requestTimeout; }
    std::chrono::milliseconds responseTimeout() const { return _responseTimeout; }
    std::chrono::milliseconds connectTimeout() const { return _connectTimeout; }
    std::chrono::milliseconds refreshLeadTime() const { return _refreshLeadTime; }
    std::chrono::milliseconds minRefreshDelay() const { return _minRefreshDelay; }

    // Tests shorten the response limit; the product never does.
    void setRequestTimeoutForTesting(std::chrono::milliseconds t) { _requestTimeout = t; }
    void setResponseTimeoutForTesting(std::chrono::milliseconds t) { _responseTimeout = t; }

private:
    QString _baseUrl;
    std::chrono::milliseconds _requestTimeout = kRequestTimeout;
    std::chrono::milliseconds _responseTimeout = kResponseTimeout;
    std::chrono::milliseconds _connectTimeout = kConnectTimeout;
    std::chrono::milliseconds _refreshLeadTime = kRefreshLeadTime;
    std::chrono::milliseconds _minRefreshDelay = kMinRefreshDelay;
};
