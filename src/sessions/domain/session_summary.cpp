/*
 * Converts conversation records between the kernel's JSON and the value types, checking as it
 * reads. Page elements and the single-conversation record both go through the summary parser, so
 * they share one set of rules and one record name in their failures.
 */
#include "sessions/domain/session_summary.h"

#include "core/kernel_api/reply_record.h"

using namespace replyRecord;

namespace {

constexpr const char* kRecord = "session";

} // namespace

SessionSummary SessionSummary::fromJson(const Json& json)
{
    if (!json.is_object())
        fail(kRecord, "summary");
    SessionSummary s;
    s.sessionId = requiredString(json, kRecord, "sessionId");
    s.title = optionalString(json, kRecord, "title");
    s.firstPrompt = optionalString(json, kRecord, "firstPrompt");
    s.lastSeenAt = requiredString(json, kRecord, "lastSeenAt");
    s.createdAt = requiredString(json, kRecord, "createdAt");
    // An absent or null count keeps the default 0; a present one that cannot be read as an integer
    // fails the record instead of passing as 0.
    if (const Json* m = json::member(json, "messageCount"); m && !m->is_null()) {
        const auto count = json::numberAsInt(json, "messageCount");
        if (!count)
            fail(kRecord, "messageCount");
        s.messageCount = *count;
    }
    s.channel = optionalString(json, kRecord, "channel");
    if (const Json* m = json::member(json, "pinned"); m && !m->is_null()) {
        if (!m->is_boolean())
            fail(kRecord, "pinned");
        s.pinned = m->get<bool>();
    }
    return s;
}

// The count and the pinned flag are written even when the source record lacked them, so such a
// record comes back with 0 and false.
Json SessionSummary::toJson() const
{
    Json out = Json::object();
    out["sessionId"] = json::str(sessionId);
    putOptional(out, "title", title);
    putOptional(out, "firstPrompt", firstPrompt);
    out["lastSeenAt"] = json::str(lastSeenAt);
    out["createdAt"] = json::str(createdAt);
    out["messageCount"] = messageCount;
    putOptional(out, "channel", channel);
    out["pinned"] = pinned;
    return out;
}

SessionSummary SessionSummary::withPinned(bool value) const
{
    SessionSummary copy = *this;
    copy.pinned = value;
    return copy;
}

// An empty value still engages the optional; resolveSessionTitle() then treats the title as blank
// and moves on to the first prompt.
SessionSummary SessionSummary::withTitle(const QString& value) const
{
    SessionSummary copy = *this;
    copy.title = value;
    return copy;
}

SessionDetail SessionDetail::fromJson(const Json& json)
{
    SessionDetail detail { SessionSummary::fromJson(json) };
    // Called for the type check alone: the results are dropped, yet a "model" that is a number
    // still fails the record.
    optionalString(json, kRecord, "model");
    optionalString(json, kRecord, "systemPrompt");
    return detail;
}

SessionListPage SessionListPage::fromJson(const Json& json)
{
    if (!json.is_object())
        fail(kRecord, "page");
    SessionListPage page;
    // A missing or null "items" gives an empty page, not a failure.
    if (const Json* list = json::member(json, "items"); list && !list->is_null()) {
        if (!list->is_array())
            fail(kRecord, "items");
        page.items.reserve(list->size());
        for (const Json& element : *list) {
            if (element.is_object())
                page.items.push_back(SessionSummary::fromJson(element));
        }
    }
    page.nextCursor = optionalString(json, kRecord, "nextCursor");
    return page;
}
