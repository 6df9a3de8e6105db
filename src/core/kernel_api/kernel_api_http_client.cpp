/*
 * Turns a path and optional JSON into a request, and the answer into a JSON object or an
 * exception. The get, post, patch and delete calls go through _send, which makes one attempt,
 * refreshes the token on a 401 and tries once more, then has _check throw for a status outside 200
 * to 299. Tokens come from _accessToken, which a successful refresh replaces before the second
 * attempt reads it. Bodies are decoded to text by their charset and then parsed as outside JSON.
 */
#include "core/kernel_api/kernel_api_http_client.h"

#include "core/json/outside_json.h"
#include "core/kernel_api/http_exchange.h"
#include "core/kernel_api/kernel_api_exception.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace {

// The charset parameter of a Content-Type header, lower-cased, or empty.
QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            // The name is matched in any case and quotes are dropped: Charset="UTF-8" gives utf-8.
            // The size check is there because a lone quote mark both starts and ends with one.
            QByteArray value = p.mid(8).trimmed().toLower();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// Decodes the body as the server labelled it; throws ContractException on bad bytes.
// Without a charset the body is UTF-8, whatever the media type or its absence: the
// bodies are JSON, and JSON between systems is UTF-8.
QString decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    const QByteArray charset = charsetOf(contentType);
    // A charset not named below is read as Latin-1, where each byte is one character and decoding
    // cannot fail.
    enum class Enc { utf8, latin1, ascii } enc = Enc::latin1;
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8")
        enc = Enc::utf8;
    else if (charset == "us-ascii" || charset == "ascii")
        enc = Enc::ascii;

    switch (enc) {
    case Enc::utf8: {
        // Stateless makes a sequence cut off at the end of the body an error instead of holding it
        // for more input. decode() converts only when assigned to the string, so hasError() has to
        // be asked afterwards.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(body);
        if (decoder.hasError())
            throw ContractException(QStringLiteral("expected JSON object, got: invalid UTF-8 in response body"));
        return text;
    }
    case Enc::ascii:
        for (char c : body) {
            if (static_cast<unsigned char>(c) > 0x7f)
                throw ContractException(QStringLiteral("expected JSON object, got: invalid ASCII in response body"));
        }
        return QString::fromLatin1(body);
    case Enc::latin1:
        break;
    }
    return QString::fromLatin1(body);
}

// Runs while a failed status is being reported, so an unreadable body must not replace that
// failure with its own exception; _check then falls back to the status number.
std::optional<KernelApiErrorEnvelope> tryDecodeEnvelope(const QByteArray& body, const QByteArray& contentType)
{
    if (body.isEmpty())
        return std::nullopt;
    try {
        const QString text = decodeBody(body, contentType);
        const json::ParsedJson parsed = json::parseOutside(text.toStdString());
        if (!parsed.ok())
            return std::nullopt;
        return KernelApiErrorEnvelope::tryParse(parsed.value);
    } catch (...) {
        return std::nullopt;
    }
}

// A 401 under this prefix is final: _send neither refreshes nor repeats the request.
bool isAuthPath(const QString& path) { return path.startsWith(QLatin1String("/v1/auth/")); }

} // namespace

// Until a refresh callback is registered, refreshing yields false, so a 401 is thrown after the
// first attempt.
KernelApiHttpClient::KernelApiHttpClient(KernelApiConfig config, AccessTokenProvider accessToken, QObject* parent)
    : QObject(parent)
    , _config(std::move(config))
    , _http(new QNetworkAccessManager(this))
    , _baseUrl(_config.baseUrl())
    , _accessToken(std::move(accessToken))
    , _refresh([]() -> QCoro::Task<bool> { co_return false; })
{
    // Redirects are followed by runHttpExchange, which keeps them to the server's origin.
    _http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

KernelApiHttpClient::~KernelApiHttpClient() = default;

// Replaces the provider given to the constructor, which is no longer asked from then on.
void KernelApiHttpClient::setAccessToken(std::optional<QString> token)
{
    _accessToken = [token = std::move(token)]() { return token; };
}

void KernelApiHttpClient::registerRefreshCallback(RefreshCallback callback)
{
    // The coroutine reads its captures from the closure held in _refresh, so neither the client
    // may go away nor another callback be registered while a refresh runs. Without a new token the
    // old provider stays in place.
    _refresh = [this, callback = std::move(callback)]() -> QCoro::Task<bool> {
        std::optional<QString> token = co_await callback();
        if (!token)
            co_return false;
        setAccessToken(*token);
        co_return true;
    };
}

// The path is taken by value so that it lives in the coroutine's frame across the waits.
QCoro::Task<Json> KernelApiHttpClient::getJson(QString path)
{
    Response r = co_await _send(QStringLiteral("GET"), path, std::nullopt);
    co_return _decodeJsonObject(r.body, r.contentType);
}

QCoro::Task<Json> KernelApiHttpClient::postJson(QString path, std::optional<Json> body)
{
    Response r = co_await _send(QStringLiteral("POST"), path, std::move(body));
    co_return _decodeJsonObject(r.body, r.contentType);
}

QCoro::Task<Json> KernelApiHttpClient::patchJson(QString path, Json body)
{
    Response r = co_await _send(QStringLiteral("PATCH"), path, std::move(body));
    co_return _decodeJsonObject(r.body, r.contentType);
}

QCoro::Task<void> KernelApiHttpClient::deletePath(QString path)
{
    // The answer's body is not decoded, so a successful delete need not return JSON.
    co_await _send(QStringLiteral("DELETE"), path, std::nullopt);
}

QCoro::Task<KernelApiHttpClient::Response> KernelApiHttpClient::_send(QString method, QString path, std::optional<Json> body)
{
    // The body is passed by reference and not moved, because a second attempt may need it.
    Response response = co_await _attempt(method, path, body);
    if (response.status == 401 && !isAuthPath(path)) {
        const bool refreshed = co_await _refresh();
        if (refreshed)
            response = co_await _attempt(method, path, body);
    }
    // Sees the first 401 when the refresh failed, or the second attempt's answer; another 401
    // there is thrown, not refreshed again.
    _check(response);
    co_return response;
}

QCoro::Task<KernelApiHttpClient::Response> KernelApiHttpClient::_attempt(
    const QString& method, const QString& path, const std::optional<Json>& body)
{
    QNetworkRequest request(QUrl(_baseUrl + path));
    request.setRawHeader("Accept", "application/json");
    QByteArray payload;
    if (body) {
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        payload = QByteArray::fromStdString(body->dump());
    }
    // Asked anew for each attempt, so that the repeat carries the refreshed token. With no token
    // or an empty one the header is left out.
    if (const std::optional<QString> token = _accessToken ? _accessToken() : std::nullopt; token && !token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

    // The limits hold for each attempt, so a request repeated after a 401 may take up to twice the
    // whole limit, plus the refresh.
    HttpExchangeReply reply = co_await runHttpExchange(*_http, std::move(request), method.toLatin1(), std::move(payload),
        HttpExchangeLimits { _config.requestTimeout(), _config.responseTimeout() });
    co_return Response { reply.status, std::move(reply.body), std::move(reply.contentType) };
}

void KernelApiHttpClient::_check(const Response& response)
{
    if (response.status >= 200 && response.status <= 299)
        return;
    auto envelope = tryDecodeEnvelope(response.body, response.contentType);
    const QString message = envelope ? envelope->message : QStringLiteral("HTTP ") + QString::number(response.status);
    // Tested before the status ranges, so a code starting with "auth." makes even a 400 or a 500
    // an AuthException.
    if (response.status == 401 || response.status == 403 || (envelope && envelope->code.startsWith(QLatin1String("auth."))))
        throw AuthException(message, envelope, response.status);
    // This also takes in 3xx answers that were not followed, such as a 304.
    if (response.status < 500)
        throw ClientErrorException(message, envelope, response.status);
    throw ServerErrorException(message, envelope, response.status);
}

Json KernelApiHttpClient::_decodeJsonObject(const QByteArray& body, const QByteArray& contentType)
{
    const QString text = decodeBody(body, contentType);
    // An empty body, as with a 204, counts as an empty object, so callers get an object either
    // way.
    if (text.isEmpty())
        return Json::object();
    json::ParsedJson parsed = json::parseOutside(text.toStdString());
    if (!parsed.ok())
        throw ContractException(QStringLiteral("expected JSON object, got: ") + QString::fromStdString(parsed.error));
    if (!parsed.value.is_object())
        throw ContractException(QStringLiteral("expected JSON object body"));
    // The value is a member of a local and not a local itself, so without the move it would be
    // copied.
    return std::move(parsed.value);
}
