#pragma once

#include "http/http_types.h"

#include <QHttpServerRequest>
#include <QList>
#include <functional>

class QHttpServerResponder;

// Method and path dispatch for the JSON API. A pattern is a path whose "{}" segments
// are captured into HttpCall::params, e.g. "/v1/sessions/{}/transcript".
class HttpRouter {
public:
    using Handler = std::function<HttpReply(HttpCall&)>;
    using Authenticator = std::function<AuthContext(const QHttpServerRequest&)>;
    enum class Access { open, signedIn };

    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    void add(QHttpServerRequest::Method method, const QString& pattern, Access access, Handler handler);
    void setAuthenticator(Authenticator authenticator) { _authenticate = std::move(authenticator); }
    void setRequestLog(bool on) { _logRequests = on; }

    // Answers the request through the responder; never throws.
    void serve(const QHttpServerRequest& request, QHttpServerResponder&& responder) const;
    HttpReply dispatch(const QHttpServerRequest& request) const;

private:
    struct Route {
        QHttpServerRequest::Method method;
        QStringList segments;
        Access access;
        Handler handler;
    };
    static bool _match(const Route& route, const QStringList& path, QStringList& params);

    QList<Route> _routes;
    Authenticator _authenticate;
    bool _logRequests = false;
};
