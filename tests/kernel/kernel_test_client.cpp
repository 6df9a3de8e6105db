/*
 * Turns asynchronous network calls into blocking ones and adds the account helpers the tests build
 * on. The verb methods all go through send(), which runs a local event loop until the reply
 * finishes or time runs out, then packs status, headers and body into one result. HTTP errors come
 * back as ordinary results, so tests can check refusals. signUp() and logIn() post credentials and
 * copy the identity and tokens from a successful answer into the account, whose access token is
 * then passed to later calls.
 */
#include "kernel_test_client.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

QString HttpResult::errorCode() const
{
    const Json* error = json::member(body, "error");
    return error ? json::string(*error, "code").value_or(QString()) : QString();
}

QString HttpResult::errorField() const
{
    // Each step of the path may be missing; the first gap ends the lookup with an empty string.
    const Json* error = json::member(body, "error");
    const Json* details = error ? json::member(*error, "details") : nullptr;
    return details ? json::string(*details, "field").value_or(QString()) : QString();
}

QByteArray HttpResult::header(const QByteArray& name) const
{
    // HTTP header names ignore case. If a name is repeated, the first one wins.
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpResult KernelHttp::send(const QByteArray& method, const QString& path, const QByteArray& body, const QString& token,
    const QByteArray& contentType)
{
    // Base and path are joined as plain text, so the path can bring its own query, but it must
    // start with a slash and the base must not end with one.
    QNetworkRequest request(QUrl(_base.toString() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("Accept", "application/json");
    // An empty token sends no Authorization header at all, which is how tests make an anonymous
    // call.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    request.setTransferTimeout(15000);
    QNetworkReply* reply = _nam.sendCustomRequest(request, method, body);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout only counts time without any traffic; this timer also limits a reply
    // that keeps trickling in.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would not come again and the loop would run
    // until the timer.
    if (!reply->isFinished())
        loop.exec();

    HttpResult result;
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.raw = reply->readAll();
        result.headers = reply->rawHeaderPairs();
        // Qt also reports an error for answers such as 404, but then the status is 404; only
        // status 0 with an error means that no HTTP answer came.
        if (reply->error() != QNetworkReply::NoError && result.status == 0)
            result.transportError = reply->errorString();
        // The last argument turns exceptions off: bad or empty text gives a discarded value, which
        // is replaced by null.
        result.body = Json::parse(result.raw.constBegin(), result.raw.constEnd(), nullptr, false);
        if (result.body.is_discarded())
            result.body = nullptr;
    } else {
        result.transportError = QStringLiteral("no response within 15 s");
        reply->abort();
    }
    reply->deleteLater();
    return result;
}

namespace {
QByteArray dump(const Json& body) { return QByteArray::fromStdString(body.dump()); }
}

HttpResult KernelHttp::get(const QString& path, const QString& token) { return send("GET", path, {}, token); }
HttpResult KernelHttp::post(const QString& path, const Json& body, const QString& token) { return send("POST", path, dump(body), token); }
HttpResult KernelHttp::patch(const QString& path, const Json& body, const QString& token) { return send("PATCH", path, dump(body), token); }
HttpResult KernelHttp::del(const QString& path, const QString& token) { return send("DELETE", path, {}, token); }

namespace {
void fill(TestAccount& account, const HttpResult& r)
{
    // Tokens missing from the answer become empty, whereas id, tenant and role keep their old
    // values when there is no identity.
    account.accessToken = json::string(r.body, "access_token").value_or(QString());
    account.refreshToken = json::string(r.body, "refresh_token").value_or(QString());
    if (const Json* identity = json::member(r.body, "identity")) {
        account.id = json::string(*identity, "id").value_or(QString());
        account.tenantId = json::string(*identity, "tenant_id").value_or(QString());
        account.role = json::string(*identity, "role").value_or(QString());
    }
}
}

TestAccount signUp(KernelHttp& http, const QString& email, const QString& password, const Json& extra)
{
    TestAccount account { email, password, {}, {}, {}, {}, {} };
    // The extra fields go in first, so email and password win over entries of the same name.
    Json body = extra;
    body["email"] = toStd(email);
    body["password"] = toStd(password);
    const HttpResult r = http.post(QStringLiteral("/v1/auth/signup"), body);
    if (r.status == 201)
        fill(account, r);
    return account;
}

HttpResult logIn(KernelHttp& http, TestAccount& account, bool restore)
{
    Json body { { "email", toStd(account.email) }, { "password", toStd(account.password) } };
    if (restore)
        body["restore"] = true;
    const HttpResult r = http.post(QStringLiteral("/v1/auth/login"), body);
    // After a refused login the account keeps its earlier tokens.
    if (r.status == 200)
        fill(account, r);
    return r;
}

QString uniqueEmail(const QString& prefix)
{
    // Id128 is 32 hex digits without dashes; the first 12 keep the address short and still make a
    // clash very unlikely.
    return prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral("@example.test");
}

Json tokenClaims(const QString& accessToken)
{
    const QStringList parts = accessToken.split(QLatin1Char('.'));
    // The token must have exactly three dot-separated parts: "aa.bb" gives null. The signature is
    // not checked, only the claims are read.
    if (parts.size() != 3)
        return nullptr;
    // By default Qt skips invalid characters when decoding; with the abort flag a damaged part
    // gives null and not altered bytes.
    const auto bytes = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return nullptr;
    const QByteArray& raw = *bytes;
    const Json claims = Json::parse(raw.constBegin(), raw.constEnd(), nullptr, false);
    return claims.is_discarded() ? Json(nullptr) : claims;
}
