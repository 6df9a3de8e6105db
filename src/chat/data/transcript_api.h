#pragma once

#include "chat/domain/transcript_page.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class KernelApiHttpClient;

// Pages of a conversation's stored transcript, 50 entries each.
class TranscriptApi {
public:
    static constexpr const char* kAfter = "after";
    static constexpr const char* kBefore = "before";

    explicit TranscriptApi(KernelApiHttpClient& http);

    // direction "after" (newer than the cursor) or "before" (older). Throws the
    // kernel API client's exceptions; a malformed page is a ContractException.
    QCoro::Task<TranscriptPage> page(
        QString sessionId, std::optional<QString> cursor = std::nullopt, QString direction = QLatin1String(kAfter));

    // The request path, for checks.
    static QString pathFor(const QString& sessionId, const std::optional<QString>& cursor, const QString& direction);

private:
    KernelApiHttpClient& _http;
};
