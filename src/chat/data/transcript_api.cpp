/*
 * Builds the transcript request for a conversation and parses the JSON answer into a
 * TranscriptPage.
 */
#include "chat/data/transcript_api.h"

#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_http_client.h"

#include <QUrl>

TranscriptApi::TranscriptApi(KernelApiHttpClient& http)
    : _http(http)
{
}

// The id "a/b?c" becomes "a%2Fb%3Fc". Percent-encoded text is plain ASCII, so fromLatin1 loses
// nothing.
QString TranscriptApi::pathFor(const QString& sessionId, const std::optional<QString>& cursor, const QString& direction)
{
    // The id is one path segment: a "/" or "?" in it must not reach another route.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(sessionId));
    return KernelApiEndpoints::sessionTranscript(segment, cursor, direction);
}

QCoro::Task<TranscriptPage> TranscriptApi::page(QString sessionId, std::optional<QString> cursor, QString direction)
{
    const Json body = co_await _http.getJson(pathFor(sessionId, cursor, direction));
    co_return TranscriptPage::fromJson(body);
}
