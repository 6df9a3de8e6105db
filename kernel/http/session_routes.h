#pragma once

#include "core/json/json.h"
#include "kernel_context.h"

class HttpRouter;
struct ConversationRow;
struct TranscriptEntryRow;

// GET /v1/sessions, GET/PATCH/DELETE /v1/sessions/{id}, GET /v1/sessions/{id}/transcript.
void addSessionRoutes(HttpRouter& router, KernelContext& ctx);

// sessionId, title, firstPrompt, lastSeenAt, createdAt, messageCount, channel, pinned (absent texts left out).
Json sessionSummaryJson(const ConversationRow& row);
// uuid, parentUuid (when there is one), type, timestamp (ms), message.
Json transcriptEntryJson(const TranscriptEntryRow& entry);
