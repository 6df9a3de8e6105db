/*
 * Matches requests to registered routes, runs their handlers and writes the replies. serve hands
 * the request to dispatch, which checks the size, splits the path, finds the route, authenticates
 * if the route asks for it and calls the handler. Handlers report errors by throwing, and dispatch
 * turns those exceptions into replies, so serve has one to write. Routes are tried in the order
 * they were added.
 */
#include "http/http_router.h"

#include "store/database.h"

#include <QHttpServerResponder>
#include <QUrl>
#include <cstdio>

namespace {

QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    default: return QStringLiteral("OTHER");
    }
}

// Splits the encoded path and decodes each segment on its own, so an encoded "/" stays inside its segment.
std::optional<QStringList> pathSegments(const QUrl& url)
{
    const QString encoded = url.path(QUrl::FullyEncoded);
    QStringList out;
    const QStringList parts = encoded.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        // The leading slash yields an empty first part: "/v1/me/" splits into "", "v1", "me", ""
        // and comes out as "v1", "me".
        if (i == 0 && parts[i].isEmpty())
            continue;
        // The size test leaves "/" with one empty segment. Empty parts in the middle are kept too,
        // so "/v1//me" does not match "/v1/me".
        if (i == parts.size() - 1 && parts[i].isEmpty() && parts.size() > 2)
            continue; // tolerate one trailing slash
        out.append(QUrl::fromPercentEncoding(parts[i].toUtf8()));
    }
    return out;
}

// Gives 0 without the header and -1 when it is not a number. Neither exceeds the limit, so
// dispatch then relies on the size of the body itself.
qint64 declaredLength(const QHttpServerRequest& request)
{
    for (const auto& h : request.headers()) {
        if (h.first.compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 v = h.second.trimmed().toLongLong(&ok);
            return ok ? v : -1;
        }
    }
    return 0;
}

} // namespace

void HttpRouter::add(QHttpServerRequest::Method method, const QString& pattern, Access access, Handler handler)
{
    Route r { method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), access, std::move(handler) };
    _routes.append(std::move(r));
}

// Segments must agree in number and exact case, and "{}" takes any one segment that is not empty.
// params is set only on a full match.
bool HttpRouter::_match(const Route& route, const QStringList& path, QStringList& params)
{
    if (route.segments.size() != path.size())
        return false;
    QStringList captured;
    for (int i = 0; i < path.size(); ++i) {
        if (route.segments[i] == QLatin1String("{}")) {
            if (path[i].isEmpty())
                return false;
            captured.append(path[i]);
        } else if (route.segments[i] != path[i]) {
            return false;
        }
    }
    params = captured;
    return true;
}

HttpReply HttpRouter::dispatch(const QHttpServerRequest& request) const
{
    try {
        // The declared length is tested as well as the real one, so an oversized announcement is
        // refused whatever arrived.
        if (declaredLength(request) > kMaxBodyBytes || request.body().size() > kMaxBodyBytes)
            throw ApiError(413, QStringLiteral("payload_too_large"), QStringLiteral("The request body is larger than 1 MiB"));

        const auto path = pathSegments(request.url());
        QStringList allowed;
        for (const Route& route : _routes) {
            QStringList params;
            if (!_match(route, *path, params))
                continue;
            // The search goes on, since the same path may be registered again with another method,
            // as /v1/me is for PATCH and DELETE.
            if (route.method != request.method()) {
                allowed.append(methodName(route.method));
                continue;
            }
            HttpCall call { request, params, request.query(), std::nullopt };
            // Runs only once path and method fit, so a wrong path gives 404 without credentials.
            // On open routes auth stays empty, so their handlers cannot count on a caller.
            if (route.access == Access::signedIn)
                call.auth = _authenticate(request);
            return route.handler(call);
        }
        // The path exists, but not for this method. The two /v1/me routes, for example, answer a
        // GET with "Allow: PATCH, DELETE".
        if (!allowed.isEmpty()) {
            HttpReply reply = HttpReply::fromError(
                ApiError(405, QStringLiteral("method_not_allowed"), QStringLiteral("Method not allowed on this path")));
            reply.headers.append({ "Allow", allowed.join(QStringLiteral(", ")).toLatin1() });
            return reply;
        }
        throw ApiError::notFound(QStringLiteral("No such route"));
    } catch (const ApiError& e) {
        return HttpReply::fromError(e);
    } catch (const StoreError& e) {
        // The details go to the log only; this branch and the next fall through to the general 500
        // below.
        std::fprintf(stderr, "[orvane-kernel] storage error: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[orvane-kernel] internal error: %s\n", e.what());
    }
    return HttpReply::fromError(ApiError(500, QStringLiteral("internal_error"), QStringLiteral("Something went wrong on the server")));
}

void HttpRouter::serve(const QHttpServerRequest& request, QHttpServerResponder&& responder) const
{
    const HttpReply reply = dispatch(request);
    // Logs the path without its query string.
    if (_logRequests)
        std::fprintf(stderr, "[orvane-kernel] request %s %s %d\n", methodName(request.method()).toUtf8().constData(),
            request.url().path().toUtf8().constData(), reply.status);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    // Replies can carry tokens and account data, so no cache may keep them.
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    for (const auto& h : reply.headers)
        responder.writeHeader(h.first, h.second);
    responder.writeBody(reply.body);
}
