/*
 * Carries a request through its redirects to a final answer: runHttpExchange loops over hops, and
 * sendOnce sends one and either returns what came back or throws. A single deadline is set before
 * the loop and shared by the hops, while the head limit starts afresh with each. Between hops the
 * loop decides whether a redirect may be followed and adapts method, payload and URL for the next
 * request.
 */
#include "core/kernel_api/http_exchange.h"

#include "core/kernel_api/kernel_api_exception.h"
#include "core/logging/orvane_logger.h"

#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QTimer>
#include <memory>

namespace {

struct Hop {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
};

// Lets sameOrigin treat an https URL without a port as equal to one with port 443. Other schemes
// give -1.
int defaultPort(const QString& scheme)
{
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return 443;
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return 80;
    return -1;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a.scheme())) == b.port(defaultPort(b.scheme()));
}

// Keeps scheme, host and port only, so that credentials, path and query of a redirect target stay
// out of the error message.
QString originOf(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// 300 and 304 are not in the list, so they go back to the caller as final answers.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QCoro::Task<Hop> sendOnce(QNetworkAccessManager& http, const QNetworkRequest& request, const QByteArray& method,
    const QByteArray& payload, std::chrono::milliseconds headLimit, const QDeadlineTimer& deadline)
{
    QNetworkReply* reply = http.sendCustomRequest(request, method, payload);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // Connections made through this context end with this frame, whatever the reply does later.
    QObject context;
    bool timedOut = false;
    QTimer headTimer;
    headTimer.setSingleShot(true);
    QTimer wholeTimer;
    wholeTimer.setSingleShot(true);
    // abort() finishes the reply, which ends the wait below. The flag is set first so that the
    // code after the wait reports a timeout and not a cancelled request.
    const auto expire = [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    };
    QObject::connect(&headTimer, &QTimer::timeout, &context, expire);
    QObject::connect(&wholeTimer, &QTimer::timeout, &context, expire);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &headTimer, &QTimer::stop);
    QStringList certificateErrors;
    // The texts are only collected; without a call to ignoreSslErrors() the connection still
    // fails.
    QObject::connect(reply, &QNetworkReply::sslErrors, &context, [&certificateErrors](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            certificateErrors << e.errorString();
    });
    headTimer.start(headLimit);
    // What earlier hops left of the whole limit: with 60 s allowed and 45 s used, this hop gets 15
    // s. Once the deadline has passed this is zero and the timer fires almost at once.
    wholeTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));

    if (!reply->isFinished())
        co_await reply;
    headTimer.stop();
    wholeTimer.stop();

    if (timedOut)
        throw TimeoutException(QStringLiteral("request timed out"));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A failed handshake leaves no HTTP status either, so this test must come before the status
    // check to keep its log entry and exception.
    if (!certificateErrors.isEmpty() || reply->error() == QNetworkReply::SslHandshakeFailedError) {
        const QString errors = certificateErrors.isEmpty() ? reply->errorString() : certificateErrors.join(QStringLiteral("; "));
        OrvaneLogger::root().warn(QStringLiteral("kernel_api.tls_error"),
            { { QStringLiteral("host"), request.url().host() }, { QStringLiteral("errors"), errors } });
        if (!certificateErrors.isEmpty())
            throw CertificateException(QStringLiteral("the server's certificate is not trusted: ") + errors);
        throw NetworkException(reply->errorString());
    }
    // Qt sets error() for 4xx and 5xx answers too, so a missing status is what tells that no
    // answer came.
    if (!status.isValid())
        throw NetworkException(reply->errorString());

    Hop hop;
    hop.status = status.toInt();
    hop.body = reply->readAll();
    hop.contentType = reply->rawHeader("Content-Type");
    hop.location = reply->rawHeader("Location");
    // A success whose body broke off is not a success.
    if (reply->error() != QNetworkReply::NoError && hop.status >= 200 && hop.status < 300)
        throw NetworkException(reply->errorString());
    co_return hop;
}

} // namespace

QCoro::Task<HttpExchangeReply> runHttpExchange(QNetworkAccessManager& http, QNetworkRequest request,
    QByteArray method, QByteArray payload, HttpExchangeLimits limits)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QUrl origin = request.url();
    const QDeadlineTimer deadline(limits.whole);
    for (int redirects = 0;; ++redirects) {
        Hop hop = co_await sendOnce(http, request, method, payload, limits.head, deadline);
        if (!isRedirect(hop.status) || hop.location.isEmpty())
            co_return HttpExchangeReply { hop.status, std::move(hop.body), std::move(hop.contentType) };

        // A relative Location is resolved against the current hop: from /v1/a, "b" leads to /v1/b.
        const QUrl target = request.url().resolved(QUrl::fromEncoded(hop.location));
        if (!target.isValid() || !sameOrigin(target, origin))
            throw ContractException(QStringLiteral("the server redirected the request to another origin (%1); it was not followed")
                                        .arg(originOf(target)));
        // The count is 0 at the first redirect, so with a limit of 5 the fifth is followed and the
        // sixth refused.
        if (redirects >= limits.maxRedirects)
            throw ContractException(QStringLiteral("the server redirected the request more than %1 times").arg(limits.maxRedirects));
        if (hop.status == 303) {
            if (method != "HEAD")
                method = "GET";
            payload.clear();
            // A null value removes the header, since no body is left for it to describe.
            request.setRawHeader("Content-Type", QByteArray());
        } else if ((hop.status == 301 || hop.status == 302) && method != "GET" && method != "HEAD") {
            throw ContractException(QStringLiteral("the server answered %1 with a %2 redirect, which would drop the request's body; "
                                                   "only 307 and 308 keep it")
                                        .arg(QString::fromLatin1(method))
                                        .arg(hop.status));
        }
        // 307 and 308 arrive here with method and body untouched. Headers such as Authorization
        // stay on the request as well, which the origin check above allows for.
        request.setUrl(target);
    }
}
