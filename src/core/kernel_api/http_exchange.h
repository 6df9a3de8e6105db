#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <chrono>

class QNetworkAccessManager;

// The final answer of one exchange, after any redirects.
struct HttpExchangeReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

struct HttpExchangeLimits {
    std::chrono::milliseconds head; // until the response head of each hop
    std::chrono::milliseconds whole; // the whole exchange: every hop, head and body
    int maxRedirects = 5;
};

// Sends one request and reads its answer. Redirects are followed here rather than
// by the network layer, and only within the origin of the request: the bearer
// token, a password or a refresh token in the body never reach another host.
// 307 and 308 repeat the method and body, 303 becomes a GET without body, 301
// and 302 are followed for GET and HEAD only (they would silently drop a body).
// Throws TimeoutException (a limit passed), CertificateException (the server's
// certificate failed verification), NetworkException (any other failure to get a
// complete answer) and ContractException (a redirect that is refused).
QCoro::Task<HttpExchangeReply> runHttpExchange(QNetworkAccessManager& http, QNetworkRequest request,
    QByteArray method, QByteArray payload, HttpExchangeLimits limits);
