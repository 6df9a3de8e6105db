#include "sessions/domain/session_summary.h"

#include "core/kernel_api/kernel_api_exception.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    throw ContractException(QStringLiteral("session: bad ") + QLatin1String(what));
}

QString requiredString(const Json& json, const char* key)
{
    const auto value = json::string(json, key);
    if (!value)
        fail(key);
    return *value;
}

// Absent and null are the same; anything but a string is a broken reply.
std::optional<QString> optionalString(const Json& json, const char* key)
{
    const Json* m = json::member(json, key);
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_string())
        fail(key);
    return toQ(m->get<std::string>());
}

void putOptional(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::str(*value);
}

} // namespace

SessionSummary SessionSummary::fromJson(const Json& json)
{
    if (!json.is_object())
        fail("summary");
    SessionSummary s;
    s.sessionId = requiredString(json, "sessionId");
    s.title = optionalString(json, "title");
    s.firstPrompt = optionalString(json, "firstPrompt");
    s.lastSeenAt = requiredString(json, "lastSeenAt");
    s.createdAt = requiredString(json, "createdAt");
    if (const Json* m = json::member(json, "messageCount"); m && !m->is_null()) {
        const auto count = json::numberAsInt(json, "messageCount");
        if (!count)
            fail("messageCount");
        s.messageCount = *count;
    }
    s.channel = optionalString(json, "channel");
    if (const Json* m = json::member(json, "pinned"); m && !m->is_null()) {
        if (!m->is_boolean())
            fail("pinned");
        s.pinned = m->get<bool>();
    }
    return s;
}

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

SessionSummary SessionSummary::withTitle(const QString& value) const
{
    SessionSummary copy = *this;
    copy.title = value;
    return copy;
}

SessionDetail SessionDetail::fromJson(const Json& json)
{
    SessionDetail detail { SessionSummary::fromJson(json) };
    optionalString(json, "model");
    optionalString(json, "systemPrompt");
    return detail;
}

SessionListPage SessionListPage::fromJson(const Json& json)
{
    if (!json.is_object())
        fail("page");
    SessionListPage page;
    if (const Json* list = json::member(json, "items"); list && !list->is_null()) {
        if (!list->is_array())
            fail("items");
        page.items.reserve(list->size());
        for (const Json& element : *list) {
            if (element.is_object())
                page.items.push_back(SessionSummary::fromJson(element));
        }
    }
    page.nextCursor = optionalString(json, "nextCursor");
    return page;
}
