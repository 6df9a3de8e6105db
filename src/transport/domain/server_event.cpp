/*
 * Turns a server frame into a typed event. decodeServerEvent() parses the text,
 * ServerEvent::fromJson() picks a decoder from kDecoders by the "type" member, and that type's
 * fromJson() reads the members it needs. A frame that is no object, has no string "type" or makes
 * a decoder throw gives nothing, while a type not in the table gives UnknownServerEvent. Several
 * decoders also read members whose values they do not keep; an exception from such a read still
 * drops the frame.
 */
#include "transport/domain/server_event.h"

#include "core/json/outside_json.h"
#include "core/logging/debug_print.h"
#include "transport/domain/server_event_members.h"

using namespace server_event_members;

namespace {

// Gives every T::fromJson the same signature, so that pointers to them fit in one table; the
// return converts T to ServerEvent.
template <class T>
ServerEvent decodeAs(Json&& json)
{
    return T::fromJson(std::move(json));
}

// One row of the table. An event type without a row is never decoded as itself: its frames arrive
// as UnknownServerEvent.
struct Decoder {
    std::string_view type;
    ServerEvent (*decode)(Json&&);
};

// Tried in this order.
constexpr Decoder kDecoders[] = {
    { AuthAck::kType, &decodeAs<AuthAck> },
    { SessionReady::kType, &decodeAs<SessionReady> },
    { ContentDelta::kType, &decodeAs<ContentDelta> },
    { ThinkingDelta::kType, &decodeAs<ThinkingDelta> },
    { VerifyDelta::kType, &decodeAs<VerifyDelta> },
    { VerifyVerdict::kType, &decodeAs<VerifyVerdict> },
    { AnswerReplace::kType, &decodeAs<AnswerReplace> },
    { MessageStop::kType, &decodeAs<MessageStop> },
    { ErrorEvent::kType, &decodeAs<ErrorEvent> },
    { ToolCall::kType, &decodeAs<ToolCall> },
    { ToolResult::kType, &decodeAs<ToolResult> },
    { PermissionRequest::kType, &decodeAs<PermissionRequest> },
    { QuestionRequest::kType, &decodeAs<QuestionRequest> },
    { TodoUpdate::kType, &decodeAs<TodoUpdate> },
    { SessionResumed::kType, &decodeAs<SessionResumed> },
    { TenantEvent::kType, &decodeAs<TenantEvent> },
    { PermissionResolved::kType, &decodeAs<PermissionResolved> },
    { McpStatusEvent::kType, &decodeAs<McpStatusEvent> },
    { ScheduledTaskCompletedEvent::kType, &decodeAs<ScheduledTaskCompletedEvent> },
    { WechatQrcodeReadyEvent::kType, &decodeAs<WechatQrcodeReadyEvent> },
    { WechatConnectionStatusEvent::kType, &decodeAs<WechatConnectionStatusEvent> },
    { WechatConfigEvent::kType, &decodeAs<WechatConfigEvent> },
};

} // namespace

// Only sessionId is kept, and it may be unset; tenantId and principal are read and let go.
AuthAck AuthAck::fromJson(Json json)
{
    requiredString(json, "tenantId");
    optionalString(json, "principal");
    return { optionalString(json, "sessionId") };
}

SessionReady SessionReady::fromJson(Json json)
{
    return { requiredString(json, "sessionId") };
}

// The text is read with requiredPiece, unlike the id, because a delta may begin or end in the
// middle of a character. decodeServerEvent() names this same member to the parser, so the two must
// agree on "delta".
ContentDelta ContentDelta::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredPiece(json, "delta") };
}

ThinkingDelta ThinkingDelta::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredPiece(json, "delta") };
}

VerifyDelta VerifyDelta::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredPiece(json, "delta") };
}

VerifyVerdict VerifyVerdict::fromJson(Json json)
{
    VerifyVerdict e;
    e.sessionId = requiredString(json, "sessionId");
    e.action = requiredString(json, "action");
    // A missing deficiency becomes an empty string, so readers of the event cannot tell the two
    // apart.
    e.deficiency = optionalString(json, "deficiency").value_or(QString());
    return e;
}

AnswerReplace AnswerReplace::fromJson(Json json)
{
    return { requiredString(json, "sessionId") };
}

// Only the session is required; the stop reason and token counts are passed on as optional values,
// with no default put in their place.
MessageStop MessageStop::fromJson(Json json)
{
    MessageStop e;
    e.sessionId = requiredString(json, "sessionId");
    e.stopReason = optionalString(json, "stopReason");
    e.promptTokens = optionalNumberAsInt(json, "promptTokens");
    e.completionTokens = optionalNumberAsInt(json, "completionTokens");
    return e;
}

// No member is required, so an error frame without a message still becomes an event, with an empty
// message.
ErrorEvent ErrorEvent::fromJson(Json json)
{
    ErrorEvent e;
    e.message = optionalString(json, "message").value_or(QString());
    e.code = optionalString(json, "code");
    e.sessionId = optionalString(json, "sessionId");
    // The results of these five reads are not stored in the event.
    optionalString(json, "kind");
    optionalInt(json, "retryAfterMs");
    optionalInt(json, "used");
    optionalInt(json, "limit");
    optionalString(json, "resetAt");
    return e;
}

ToolCall ToolCall::fromJson(Json json)
{
    ToolCall e;
    e.sessionId = requiredString(json, "sessionId");
    e.toolUseId = requiredString(json, "toolUseId");
    e.toolName = requiredString(json, "toolName");
    e.input = optionalObject(json, "input");
    return e;
}

ToolResult ToolResult::fromJson(Json json)
{
    ToolResult e;
    e.sessionId = requiredString(json, "sessionId");
    e.toolUseId = requiredString(json, "toolUseId");
    e.toolName = optionalString(json, "toolName");
    e.description = optionalString(json, "description");
    // A result that does not say whether it failed counts as a success.
    e.isError = optionalBool(json, "isError").value_or(false);
    e.visualPackage = optionalString(json, "visualPackage");
    e.content = anyValue(json, "content");
    return e;
}

PermissionRequest PermissionRequest::fromJson(Json json)
{
    PermissionRequest e;
    e.sessionId = requiredString(json, "sessionId");
    e.requestId = requiredString(json, "requestId");
    e.toolName = requiredString(json, "toolName");
    e.input = optionalObject(json, "input");
    e.agentId = optionalString(json, "agentId");
    return e;
}

QuestionRequest QuestionRequest::fromJson(Json json)
{
    QuestionRequest e;
    e.sessionId = requiredString(json, "sessionId");
    e.requestId = requiredString(json, "requestId");
    e.questions = objectList(json, "questions");
    return e;
}

TodoUpdate TodoUpdate::fromJson(Json json)
{
    TodoUpdate e;
    e.sessionId = requiredString(json, "sessionId");
    e.todos = objectList(json, "todos");
    return e;
}

// Only the session id reaches the event; messageCount and deltaFromUuid are read and let go.
SessionResumed SessionResumed::fromJson(Json json)
{
    SessionResumed e { requiredString(json, "sessionId") };
    optionalNumberAsInt(json, "messageCount");
    optionalString(json, "deltaFromUuid");
    return e;
}

// The session is optional here, so sessionIdOf() may find none for this event. tenantId is read
// but not kept.
TenantEvent TenantEvent::fromJson(Json json)
{
    TenantEvent e;
    e.kind = requiredString(json, "kind");
    requiredString(json, "tenantId");
    e.rowId = requiredString(json, "rowId");
    e.sessionId = optionalString(json, "sessionId");
    e.op = requiredString(json, "op");
    return e;
}

// Values in braces are evaluated from left to right and matched by position. All four are strings,
// so swapping two of them would still compile and put them in the wrong members.
PermissionResolved PermissionResolved::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredString(json, "requestId"), requiredString(json, "decision"),
        requiredString(json, "source") };
}

McpStatusEvent McpStatusEvent::fromJson(Json json)
{
    McpStatusEvent e;
    e.sessionId = requiredString(json, "sessionId");
    e.server = requiredString(json, "server");
    e.status = requiredString(json, "status");
    e.error = optionalString(json, "error");
    return e;
}

// The counterpart of fromJson(): it writes the same keys plus "type", by which
// ServerEvent::fromJson() finds the decoder again. An unset error is left out.
Json McpStatusEvent::toJson() const
{
    Json out = Json::object();
    out["type"] = std::string(kType);
    out["sessionId"] = json::str(sessionId);
    out["server"] = json::str(server);
    out["status"] = json::str(status);
    if (error)
        out["error"] = json::str(*error);
    return out;
}

// taskId is read with the required members but has no place in the event; sessionId and replyText
// may be unset.
ScheduledTaskCompletedEvent ScheduledTaskCompletedEvent::fromJson(Json json)
{
    ScheduledTaskCompletedEvent e;
    requiredString(json, "taskId");
    e.description = requiredString(json, "description");
    e.sessionId = optionalString(json, "sessionId");
    e.status = requiredString(json, "status");
    e.replyText = optionalString(json, "replyText");
    return e;
}

// Of the two required members only the image content is kept.
WechatQrcodeReadyEvent WechatQrcodeReadyEvent::fromJson(Json json)
{
    requiredString(json, "qrcode");
    return { requiredString(json, "qrcodeImgContent") };
}

// The event carries the status text alone; the connected flag is read and let go.
WechatConnectionStatusEvent WechatConnectionStatusEvent::fromJson(Json json)
{
    requiredBool(json, "connected");
    return { requiredString(json, "status") };
}

// Only botId is kept; the three reads after it leave the event unchanged.
WechatConfigEvent WechatConfigEvent::fromJson(Json json)
{
    WechatConfigEvent e { requiredString(json, "botId") };
    requiredString(json, "allowlist");
    requiredBool(json, "enabled");
    requiredString(json, "ownerFromUserId");
    return e;
}

// Nothing means the object has no usable "type"; UnknownServerEvent means it has one that the
// table does not list. Callers can thus tell a malformed frame from an unfamiliar one.
std::optional<ServerEvent> ServerEvent::fromJson(Json json)
{
    const Json* type = find(json, "type");
    if (!type || !type->is_string())
        return std::nullopt;
    // A view into the string inside json, so it must not be used once json has been moved into a
    // decoder. The comparison before that move is its last use.
    const std::string_view name = type->get_ref<const std::string&>();
    for (const Decoder& decoder : kDecoders) {
        if (decoder.type == name)
            return decoder.decode(std::move(json));
    }
    return UnknownServerEvent {};
}

std::optional<ServerEvent> decodeServerEvent(std::string_view utf8)
{
    try {
        // A server that slices its texts by UTF-16 code units may cut a character
        // in two; the halves of a delta are kept so that the pieces join again.
        json::ParsedJson parsed = json::parseOutside(utf8, "delta");
        // Excessive depth is the one case logged here; this branch does not return, and the object
        // check below decides the result.
        if (parsed.tooDeep)
            debugPrint(QStringLiteral("[LiveTransport] frame dropped: ") + QString::fromStdString(parsed.error));
        if (!parsed.value.is_object())
            return std::nullopt;
        return ServerEvent::fromJson(std::move(parsed.value));
    } catch (...) {
        // A bad frame is dropped, whatever went wrong with it.
        return std::nullopt;
    }
}

std::optional<ServerEvent> decodeServerEvent(const QString& text)
{
    // Held in a local because the view passed on does not own its bytes; they have to last until
    // decoding has finished.
    const QByteArray utf8 = text.toUtf8();
    return decodeServerEvent(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// Visits the event held and returns its sessionId member, whether that is a plain string or an
// optional one.
std::optional<QString> sessionIdOf(const ServerEvent& event)
{
    return std::visit(
        [](const auto& e) -> std::optional<QString> {
            // Decided for each type at compile time by whether it has a member of that name.
            // Renaming sessionId in one event would still compile, but this function would then
            // report no session for it.
            if constexpr (requires { e.sessionId; })
                return e.sessionId;
            else
                return std::nullopt;
        },
        static_cast<const ServerEvent::variant&>(event));
}
