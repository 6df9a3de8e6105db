#pragma once

#include "chat/data/transcript_api.h"
#include "export/domain/export_document.h"

#include <QCoroTask>

class KernelApiHttpClient;

// Everything a conversation's export is made from, fetched from the server: its title
// and every page of its transcript, not only what a view has loaded.
class ExportSource {
public:
    // A guard against a server whose cursors never end: 50 entries a page.
    static constexpr int kMaxPages = 4000;

    explicit ExportSource(KernelApiHttpClient& http);

    // Throws the kernel API client's exceptions; a cursor that repeats is a ContractException.
    QCoro::Task<ExportDocument> fetch(QString sessionId);
    QCoro::Task<std::vector<TranscriptEntry>> wholeTranscript(QString sessionId);

private:
    KernelApiHttpClient& _http;
    TranscriptApi _transcripts;
};
