/*
 * Turns the kernel's options into requests. The constructor settles address, trust, limits and
 * redirect policy once; start() then builds the body and headers of one call and hands back the
 * running ModelCall. The calls share the network access manager kept here.
 */
#include "model/model_endpoint.h"

#include "kernel_options.h"

#include <QSslCertificate>
#include <stdexcept>

ModelEndpoint::ModelEndpoint(const KernelOptions& options)
    : _url(QUrl(options.modelUrl + QStringLiteral("/chat/completions")))
    , _model(options.modelName)
    , _key(options.modelApiKey)
    , _ssl(QSslConfiguration::defaultConfiguration())
    , _limits { options.modelConnectTimeoutMs, options.modelIdleTimeoutMs, options.modelAnswerTimeoutMs, options.modelAnswerTimeoutMs }
    , _toolRounds(options.modelToolRounds)
{
    if (!options.modelCaFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(options.modelCaFile, QSsl::Pem);
        // A path that matches no readable file also gives an empty list, so it stops the start as
        // well. Certificates found are added to the system's, not put in their place.
        if (extra.isEmpty())
            throw std::runtime_error("the model CA file holds no PEM certificate");
        _ssl.addCaCertificates(extra);
    }
    // The kernel never follows a redirect on its own: the key would travel with it.
    _network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

std::unique_ptr<ModelCall> ModelEndpoint::start(const Json& messages, const Json& tools, int budgetMs)
{
    ModelLimits limits = _limits;
    // Only this call's share shrinks; answerLimitMs keeps the whole limit for the error text.
    limits.answerMs = qMax(1, budgetMs);
    Json body = Json::object();
    if (!_model.isEmpty())
        body["model"] = toStd(_model);
    body["messages"] = messages;
    body["stream"] = true;
    body["stream_options"] = Json { { "include_usage", true } };
    // modelAnswer() passes null after its last tool round, and the member is then left out
    // altogether.
    if (!tools.is_null() && !tools.empty())
        body["tools"] = tools;

    QNetworkRequest request(_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "text/event-stream");
    if (!_key.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + _key.toUtf8());
    request.setSslConfiguration(_ssl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Invalid UTF-8 in a stored text becomes replacement characters; the default handler would
    // throw.
    return std::make_unique<ModelCall>(_network, request, QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace)), limits, _key);
}
