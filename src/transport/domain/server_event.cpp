#include "transport/domain/server_event.h"

#include "core/json/json_depth_limit.h"
#include "core/logging/debug_print.h"

#include <cmath>
#include <limits>

namespace {

// The member rules every server event follows. Values are moved out of the
// parsed frame rather than copied: a copy of a deeply nested value recurses.

[[noreturn]] void fail(const char* key, const char* rule)
{
    throw ServerEventFormatError(std::string("member \"") + key + "\" " + rule);
}

Json* find(Json& obj, const char* key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool absent(const Json* m) { return m == nullptr || m->is_null(); }

QString requiredString(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (!m || !m->is_string())
        fail(key, "must be a string");
    return toQ(m->get_ref<const std::string&>());
}

std::optional<QString> optionalString(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (!m->is_string())
        fail(key, "must be a string or null");
    return toQ(m->get_ref<const std::string&>());
}

bool requiredBool(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (!m || !m->is_boolean())
        fail(key, "must be a boolean");
    return m->get<bool>();
}

std::optional<bool> optionalBool(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (!m->is_boolean())
        fail(key, "must be a boolean or null");
    return m->get<bool>();
}

// A JSON integer that fits 64 bits; 1.0 is a fraction on the wire and fails.
std::optional<qint64> optionalInt(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (m->is_number_unsigned()) {
        const auto u = m->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            fail(key, "must be a 64-bit integer");
        return static_cast<qint64>(u);
    }
    if (!m->is_number_integer())
        fail(key, "must be an integer or null");
    return m->get<qint64>();
}

// Any number, truncated toward zero; values past the 64-bit range saturate.
std::optional<qint64> optionalNumberAsInt(Json& obj, const char* key)
{
    const Json* m = find(obj, key);
    if (absent(m))
        return std::nullopt;
    if (!m->is_number())
        fail(key, "must be a number or null");
    if (m->is_number_unsigned()) {
        const auto u = m->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : static_cast<qint64>(u);
    }
    if (m->is_number_integer())
        return m->get<qint64>();
    const double d = m->get<double>();
    if (!std::isfinite(d))
        fail(key, "must be a finite number");
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

Json optionalObject(Json& obj, const char* key)
{
    Json* m = find(obj, key);
    if (absent(m))
        return Json::object();
    if (!m->is_object())
        fail(key, "must be an object or null");
    return std::move(*m);
}

// Keeps the elements that are objects, in order, and skips the others.
std::vector<Json> objectList(Json& obj, const char* key)
{
    Json* m = find(obj, key);
    if (absent(m))
        return {};
    if (!m->is_array())
        fail(key, "must be a list or null");
    std::vector<Json> out;
    for (Json& element : *m) {
        if (element.is_object())
            out.push_back(std::move(element));
    }
    return out;
}

Json anyValue(Json& obj, const char* key)
{
    Json* m = find(obj, key);
    return m ? std::move(*m) : Json();
}

template <class T>
ServerEvent decodeAs(Json&& json)
{
    return T::fromJson(std::move(json));
}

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

ContentDelta ContentDelta::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredString(json, "delta") };
}

ThinkingDelta ThinkingDelta::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredString(json, "delta") };
}

VerifyDelta VerifyDelta::fromJson(Json json)
{
    return { requiredString(json, "sessionId"), requiredString(json, "delta") };
}

VerifyVerdict VerifyVerdict::fromJson(Json json)
{
    VerifyVerdict e;
    e.sessionId = requiredString(json, "sessionId");
    e.action = requiredString(json, "action");
    e.deficiency = optionalString(json, "deficiency").value_or(QString());
    return e;
}

AnswerReplace AnswerReplace::fromJson(Json json)
{
    return { requiredString(json, "sessionId") };
}

MessageStop MessageStop::fromJson(Json json)
{
    MessageStop e;
    e.sessionId = requiredString(json, "sessionId");
    e.stopReason = optionalString(json, "stopReason");
    e.promptTokens = optionalNumberAsInt(json, "promptTokens");
    e.completionTokens = optionalNumberAsInt(json, "completionTokens");
    return e;
}

ErrorEvent ErrorEvent::fromJson(Json json)
{
    ErrorEvent e;
    e.message = optionalString(json, "message").value_or(QString());
    e.code = optionalString(json, "code");
    e.sessionId = optionalString(json, "sessionId");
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

SessionResumed SessionResumed::fromJson(Json json)
{
    SessionResumed e { requiredString(json, "sessionId") };
    optionalNumberAsInt(json, "messageCount");
    optionalString(json, "deltaFromUuid");
    return e;
}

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

WechatQrcodeReadyEvent WechatQrcodeReadyEvent::fromJson(Json json)
{
    requiredString(json, "qrcode");
    return { requiredString(json, "qrcodeImgContent") };
}

WechatConnectionStatusEvent WechatConnectionStatusEvent::fromJson(Json json)
{
    requiredBool(json, "connected");
    return { requiredString(json, "status") };
}

WechatConfigEvent WechatConfigEvent::fromJson(Json json)
{
    WechatConfigEvent e { requiredString(json, "botId") };
    requiredString(json, "allowlist");
    requiredBool(json, "enabled");
    requiredString(json, "ownerFromUserId");
    return e;
}

std::optional<ServerEvent> ServerEvent::fromJson(Json json)
{
    const Json* type = find(json, "type");
    if (!type || !type->is_string())
        return std::nullopt;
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
        json::ParsedJson parsed = json::parseOutside(utf8);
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
    const QByteArray utf8 = text.toUtf8();
    return decodeServerEvent(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::optional<QString> sessionIdOf(const ServerEvent& event)
{
    return std::visit(
        [](const auto& e) -> std::optional<QString> {
            if constexpr (requires { e.sessionId; })
                return e.sessionId;
            else
                return std::nullopt;
        },
        static_cast<const ServerEvent::variant&>(event));
}
