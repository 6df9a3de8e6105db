/*
 * Collects what an export needs from the server: the session's detail for the title, then the
 * transcript page by page. Requests run one after another, each page's cursor leading to the next
 * older page, and the result is turned into an ExportDocument. The HTTP client is held by
 * reference and the tasks use this object's members, so both must outlive a running task.
 */
#include "export/data/export_source.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

ExportSource::ExportSource(KernelApiHttpClient& http)
    : _http(http)
    , _transcripts(http)
{
}

// The id is taken by value so that the coroutine has its own copy across suspensions.
QCoro::Task<std::vector<TranscriptEntry>> ExportSource::wholeTranscript(QString sessionId)
{
    // Pages come newest first and walk back in time; each page is in entry order.
    std::vector<std::vector<TranscriptEntry>> pages;
    std::optional<QString> cursor;
    QSet<QString> cursors;
    for (int page = 0;; ++page) {
        // The check comes before the request, so exactly kMaxPages pages may be read; it throws
        // when yet another one is due.
        if (page >= kMaxPages)
            throw ContractException(QStringLiteral("transcript: too many pages"));
        TranscriptPage next = co_await _transcripts.page(sessionId, cursor, QLatin1String(TranscriptApi::kBefore));
        pages.push_back(std::move(next.entries));
        if (!next.nextCursor)
            break;
        // A cursor seen before would lead through the same pages again until the page limit.
        if (cursors.contains(*next.nextCursor))
            throw ContractException(QStringLiteral("transcript: a page cursor came back"));
        cursors.insert(*next.nextCursor);
        cursor = next.nextCursor;
    }
    std::vector<TranscriptEntry> entries;
    QSet<QString> seen;
    // Going through the pages backwards gives oldest first: pages (5,6), (3,4), (1,2) become 1 to
    // 6. Of an entry found twice, the copy from the older page stays.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        for (TranscriptEntry& entry : *page) {
            // An entry written while the pages were read can show on two of them.
            if (seen.contains(entry.uuid))
                continue;
            seen.insert(entry.uuid);
            entries.push_back(std::move(entry));
        }
    }
    co_return entries;
}

QCoro::Task<ExportDocument> ExportSource::fetch(QString sessionId)
{
    // Encoded because the id becomes part of a URL path, where a slash or question mark would
    // change the request.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(sessionId));
    const Json detail = co_await _http.getJson(KernelApiEndpoints::sessionById(segment));
    QString title = json::string(detail, "title").value_or(QString());
    if (title.trimmed().isEmpty())
        title = json::string(detail, "firstPrompt").value_or(QString());
    std::vector<TranscriptEntry> entries = co_await wholeTranscript(sessionId);
    co_return ExportDocument::fromEntries(sessionId, title, entries);
}
