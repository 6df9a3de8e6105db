/*
 * Runs a local HTTP server that answers from a map of staged replies, together with a client
 * already pointed at it. A test stages a route, lets the code under test send through http, and
 * then reads the requests or counts them.
 */
#pragma once

#include "core/kernel_api/kernel_api_http_client.h"
#include "support/mini_http_server.h"

#include <QMap>

// A loopback stand-in for the kernel's account routes: each "METHOD /path" answers
// with the staged reply, anything unstaged with 404.
struct AccountServer {
    // Declaration order matters: replies must exist before the server that reads it, and server
    // before http, which asks it for its base URL.
    QMap<QByteArray, MiniHttpServer::Reply> replies;

    MiniHttpServer server { [this](const MiniHttpServer::Request& r) {
        return replies.value(r.method + ' ' + r.path, reply(404, R"({"error": {"code": "not_found", "message": "no route"}})"));
    } };
    KernelApiHttpClient http { KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("t0k"); } };

    static MiniHttpServer::Reply reply(int status, const QByteArray& body)
    {
        MiniHttpServer::Reply r;
        r.status = status;
        r.body = body;
        return r;
    }
    static MiniHttpServer::Reply failure(int status, const QByteArray& code, const QByteArray& message)
    {
        return reply(status, R"({"error": {"code": ")" + code + R"(", "message": ")" + message + R"("}})");
    }
    void stage(const QByteArray& route, MiniHttpServer::Reply r) { replies.insert(route, std::move(r)); }
    int count(const QByteArray& route) const
    {
        int n = 0;
        for (const auto& r : server.requests())
            n += (r.method + ' ' + r.path) == route;
        return n;
    }
};
