#pragma once

#include "core/kernel_api/kernel_api_http_client.h"
#include "support/mini_http_server.h"

#include <QByteArray>
#include <QList>
#include <QUrlQuery>
#include <functional>

// Transcript pages served by a loopback server: each request takes the next
// scripted reply (the last one repeats). Pages are built from role:text words.
struct TranscriptServer {
    QList<MiniHttpServer::Reply> replies;
    MiniHttpServer server { [this](const MiniHttpServer::Request&) {
        if (replies.isEmpty())
            return MiniHttpServer::Reply { 200, R"({"entries":[]})", "application/json", false, {} };
        return replies.size() > 1 ? replies.takeFirst() : replies.first();
    } };
    KernelApiHttpClient http { KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>("t0k"); } };

    // From now on every request gets this reply.
    void serve(const QByteArray& body, int status = 200)
    {
        replies = { MiniHttpServer::Reply { status, body, "application/json", false, {} } };
    }

    QList<QByteArray> paths() const
    {
        QList<QByteArray> out;
        for (const auto& r : server.requests())
            out << r.path;
        return out;
    }
};

// A page of entries "u:hi a:hello T:desc ..." with uuids prefix+1, prefix+2, ...;
// underscores in a text stand for blanks.
inline QByteArray transcriptPage(const QString& words, const QString& prefix = QStringLiteral("e"),
    const QString& nextCursor = QString())
{
    Json entries = Json::array();
    int n = 0;
    for (const QString& w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString kind = w.section(QLatin1Char(':'), 0, 0);
        const QString text = w.section(QLatin1Char(':'), 1).replace(QLatin1Char('_'), QLatin1Char(' '));
        Json e = Json::object();
        e["uuid"] = json::str(prefix + QString::number(++n));
        if (kind == QLatin1String("T")) {
            e["type"] = "tool";
            e["message"] = Json { { "description", text.toStdString() }, { "toolName", "Read" }, { "tool_use_id", "c" } };
        } else {
            e["type"] = kind == "u" ? "user" : kind == "a" ? "assistant" : kind == "t" ? "thinking" : "system";
            e["message"] = text.toStdString();
        }
        e["timestamp"] = 1700000000000LL + n;
        entries.push_back(e);
    }
    Json page = Json { { "entries", entries } };
    if (!nextCursor.isEmpty())
        page["nextCursor"] = nextCursor.toStdString();
    return QByteArray::fromStdString(page.dump());
}

// "u:1 a:1 u:2 a:2 ..." for n entries.
inline QString alternating(int n, const QString& tag = QStringLiteral("x"))
{
    QStringList words;
    for (int i = 0; i < n; ++i)
        words << (i % 2 ? QStringLiteral("a:") : QStringLiteral("u:")) + tag + QString::number(i);
    return words.join(QLatin1Char(' '));
}
