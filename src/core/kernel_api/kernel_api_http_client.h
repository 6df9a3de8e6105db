#pragma once

#include "core/json/json.h"
#include "core/kernel_api/kernel_api_config.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The one HTTP client for the kernel: JSON over HTTP(S) under /v1/, bearer token,
// a limit on the response head, and one refresh-and-retry on a 401.
class KernelApiHttpClient : public QObject {
    Q_OBJECT
public:
    using AccessTokenProvider = std::function<std::optional<QString>()>;
    // Yields a fresh access token, or nothing when the refresh failed.
    using RefreshCallback = std::function<QCoro::Task<std::optional<QString>>()>;

    KernelApiHttpClient(KernelApiConfig config, AccessTokenProvider accessToken, QObject* parent = nullptr);
    ~KernelApiHttpClient() override;

    QCoro::Task<Json> getJson(QString path);
    QCoro::Task<Json> postJson(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> patchJson(QString path, Json body);
    QCoro::Task<void> deletePath(QString path);

    void setAccessToken(std::optional<QString> token);
    void registerRefreshCallback(RefreshCallback callback);

    const KernelApiConfig& config() const { return _config; }
    QString baseUrl() const { return _baseUrl; }
    void setBaseUrl(const QString& baseUrl) { _baseUrl = baseUrl; }

    // Exposed for tests of the decoding rules.
    static Json _decodeJsonObject(const QByteArray& body, const QByteArray& contentType);

private:
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
    };

    QCoro::Task<Response> _send(QString method, QString path, std::optional<Json> body);
    QCoro::Task<Response> _attempt(const QString& method, const QString& path, const std::optional<Json>& body);
    static void _check(const Response& response);

    KernelApiConfig _config;
    QNetworkAccessManager* _http;
    QString _baseUrl;
    AccessTokenProvider _accessToken;
    std::function<QCoro::Task<bool>()> _refresh;
};
