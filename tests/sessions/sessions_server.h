/*
 * Answers list, read, PATCH and DELETE requests for conversations from an in-memory vector, over
 * real HTTP on loopback. A test fills rows, sets failures or delays, and talks to it through the
 * http member; each request is routed by _answer, which reads those fields afresh, so changes take
 * effect from the next request. PATCH and DELETE alter rows, and later replies show it.
 */
#pragma once

#include "core/kernel_api/kernel_api_http_client.h"
#include "support/mini_http_server.h"

#include <QMap>
#include <QUrl>
#include <QUrlQuery>

// A loopback stand-in for the kernel's conversation routes: pages of pageSize
// summaries with the offset as cursor, and replies that a test can make fail.
struct SessionsServer {
    std::vector<Json> rows;
    int pageSize = 2;
    // "PATCH", "DELETE", "GET one" or "GET list" -> the status to answer with.
    QMap<QString, int> failures;
    // When positive, pages asked for with a cursor arrive one byte per this interval.
    int slowCursorPagesMs = 0;
    // The same for the first page.
    int slowFirstPageMs = 0;

    // Declared after the fields its handler reads and before http, which needs its base URL. The
    // handler captures this, so the object must stay where it was built.
    MiniHttpServer server { [this](const MiniHttpServer::Request& r) { return _answer(r); } };
    KernelApiHttpClient http { KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("t0k"); } };

    static Json row(const QString& id, const QString& lastSeenAt, bool pinned = false, const QString& title = {})
    {
        Json j = Json::object();
        j["sessionId"] = id.toStdString();
        // An untitled conversation has no "title" member at all, rather than an empty one.
        if (!title.isEmpty())
            j["title"] = title.toStdString();
        j["lastSeenAt"] = lastSeenAt.toStdString();
        j["createdAt"] = "2026-01-01T00:00:00.000Z";
        j["messageCount"] = 2;
        j["pinned"] = pinned;
        return j;
    }

    // Gives the first row with this id, or null. The pointer leads into rows and is good only
    // until the vector changes.
    Json* find(const QString& id)
    {
        for (Json& j : rows)
            if (QString::fromStdString(j["sessionId"].get<std::string>()) == id)
                return &j;
        return nullptr;
    }

    QList<QByteArray> requestLines() const
    {
        QList<QByteArray> out;
        for (const auto& r : server.requests())
            out << r.method + ' ' + r.path;
        return out;
    }

private:
    static MiniHttpServer::Reply reply(int status, const Json& body)
    {
        return MiniHttpServer::Reply { status, QByteArray::fromStdString(body.dump()), "application/json", false, {} };
    }
    static MiniHttpServer::Reply error(int status)
    {
        return reply(status, Json { { "error", { { "code", status == 404 ? "not_found" : "internal" }, { "message", "staged" } } } });
    }

    MiniHttpServer::Reply _answer(const MiniHttpServer::Request& r)
    {
        const QUrl url(QString::fromLatin1(r.path));
        const QString path = url.path();
        if (r.method == "GET" && path == QLatin1String("/v1/sessions")) {
            if (failures.contains(QStringLiteral("GET list")))
                return error(failures.value(QStringLiteral("GET list")));
            // A missing or non-numeric cursor converts to 0, which is the first page.
            const int offset = QUrlQuery(url).queryItemValue(QStringLiteral("cursor")).toInt();
            Json items = Json::array();
            for (int i = offset; i < qMin<int>(offset + pageSize, int(rows.size())); ++i)
                items.push_back(rows[size_t(i)]);
            Json page = Json { { "items", items } };
            // With 5 rows and pageSize 2 the cursors run "2", "4", then null on the page that
            // holds the single last row.
            page["nextCursor"] = offset + pageSize < int(rows.size()) ? Json(std::to_string(offset + pageSize)) : Json(nullptr);
            MiniHttpServer::Reply out = reply(200, page);
            out.trickleIntervalMs = offset > 0 ? slowCursorPagesMs : slowFirstPageMs;
            return out;
        }
        // Takes everything after the third slash: "/v1/sessions/a" gives "a".
        const QString id = path.section(QLatin1Char('/'), 3);
        const QString key = r.method == "GET" ? QStringLiteral("GET one") : QString::fromLatin1(r.method);
        // Checked before the lookup, so a staged failure also wins over the 404 for an unknown id.
        if (failures.contains(key))
            return error(failures.value(key));
        Json* row = find(id);
        if (!row)
            return error(404);
        if (r.method == "PATCH") {
            const Json body = Json::parse(r.body.toStdString());
            // A shallow merge: members in the body replace or add to the row's, and a null is
            // stored as null.
            for (auto it = body.begin(); it != body.end(); ++it)
                (*row)[it.key()] = it.value();
        } else if (r.method == "DELETE") {
            // Matches by address, so another row with the same id stays. The row pointer is stale
            // afterwards, hence the immediate return.
            std::erase_if(rows, [&](const Json& j) { return &j == row; });
            return reply(200, Json { { "ok", true } });
        }
        return reply(200, *row);
    }
};
