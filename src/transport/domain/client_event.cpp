/*
 * Turns outgoing events into JSON text. ClientEvent::toJsonText() calls ClientEvent::toJson(),
 * which visits the event held in the variant and calls that type's own toJson(). Each of those
 * starts from begin(), which sets "type" from the type's kType, and then adds its members.
 */
#include "transport/domain/client_event.h"

namespace {

Json begin(std::string_view type)
{
    Json out = Json::object();
    out["type"] = std::string(type);
    return out;
}

// An unset value leaves the key out altogether rather than writing null; a value that is set but
// empty is still written.
void putIfSet(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::str(*value);
}

} // namespace

Json AuthClientEvent::toJson() const
{
    Json out = begin(kType);
    out["token"] = json::str(token);
    return out;
}

Json StartSessionEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    return out;
}

Json ResumeSessionEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    putIfSet(out, "afterUuid", afterUuid);
    return out;
}

Json UserInputEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    out["text"] = json::str(text);
    putIfSet(out, "locale", locale);
    out["messageId"] = json::str(messageId);
    // An empty list leaves the key out, unlike the answers of QuestionResponseEvent, which are
    // written even when empty.
    if (!attachments.empty()) {
        Json list = Json::array();
        for (const ImageAttachment& a : attachments)
            list.push_back(a.toJson());
        out["attachments"] = std::move(list);
    }
    return out;
}

Json CancelEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    return out;
}

Json EditUserMessageEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    out["targetId"] = json::str(targetId);
    out["newId"] = json::str(newId);
    out["newText"] = json::str(newText);
    putIfSet(out, "locale", locale);
    return out;
}

Json PermissionResponseEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    out["requestId"] = json::str(requestId);
    out["decision"] = json::str(decision);
    putIfSet(out, "persistAs", persistAs);
    return out;
}

Json QuestionResponseEvent::toJson() const
{
    Json out = begin(kType);
    out["sessionId"] = json::str(sessionId);
    out["requestId"] = json::str(requestId);
    // Starts as an object, so that skipped questions are sent as {} and not as null.
    Json map = Json::object();
    // The question text is the key, so if the same question occurs twice, the later answer
    // replaces the earlier one.
    for (const auto& [question, answer] : answers)
        map[question.toStdString()] = json::str(answer);
    out["answers"] = std::move(map);
    return out;
}

Json WechatConnectInitEvent::toJson() const
{
    return begin(kType);
}

Json WechatConfigUpdateEvent::toJson() const
{
    Json out = begin(kType);
    putIfSet(out, "botId", botId);
    out["enabled"] = false;
    return out;
}

Json ClientEvent::toJson() const
{
    // The cast gives std::visit the variant base itself. Every alternative needs a toJson() that
    // returns Json; adding one without it does not compile.
    return std::visit([](const auto& e) { return e.toJson(); }, static_cast<const variant&>(*this));
}

QString ClientEvent::toJsonText() const
{
    // QString always converts to valid UTF-8; replace keeps dump() from throwing regardless.
    return toQ(toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
}
