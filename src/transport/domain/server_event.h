#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

// What the kernel sends over the WebSocket. Each frame is one JSON object whose
// "type" member picks the record below; every record is an immutable value.
//
// Members the kernel must send but the client never uses (tenantId of auth_ack,
// the rate-limit members of error, ...) are checked by the decoder and not kept.

struct AuthAck {
    static constexpr std::string_view kType = "auth_ack";
    std::optional<QString> sessionId;
    static AuthAck fromJson(Json json);
    bool operator==(const AuthAck&) const = default;
};

struct SessionReady {
    static constexpr std::string_view kType = "session_ready";
    QString sessionId;
    static SessionReady fromJson(Json json);
    bool operator==(const SessionReady&) const = default;
};

// A piece of the assistant's answer text.
struct ContentDelta {
    static constexpr std::string_view kType = "content_delta";
    QString sessionId;
    QString delta;
    static ContentDelta fromJson(Json json);
    bool operator==(const ContentDelta&) const = default;
};

// A piece of the model's reasoning text.
struct ThinkingDelta {
    static constexpr std::string_view kType = "thinking_delta";
    QString sessionId;
    QString delta;
    static ThinkingDelta fromJson(Json json);
    bool operator==(const ThinkingDelta&) const = default;
};

// A piece of the verifier's text.
struct VerifyDelta {
    static constexpr std::string_view kType = "verify_delta";
    QString sessionId;
    QString delta;
    static VerifyDelta fromJson(Json json);
    bool operator==(const VerifyDelta&) const = default;
};

struct VerifyVerdict {
    static constexpr std::string_view kType = "verify_verdict";
    QString sessionId;
    QString action;
    QString deficiency; // "" when the kernel sent none, never null
    static VerifyVerdict fromJson(Json json);
    bool operator==(const VerifyVerdict&) const = default;
};

struct AnswerReplace {
    static constexpr std::string_view kType = "answer_replace";
    QString sessionId;
    static AnswerReplace fromJson(Json json);
    bool operator==(const AnswerReplace&) const = default;
};

struct MessageStop {
    static constexpr std::string_view kType = "message_stop";
    QString sessionId;
    std::optional<QString> stopReason; // "cancelled" when the user stopped the turn
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;
    static MessageStop fromJson(Json json);
    bool operator==(const MessageStop&) const = default;
};

struct ErrorEvent {
    static constexpr std::string_view kType = "error";
    QString message; // "" when the kernel sent none, never null
    std::optional<QString> code; // "invalid_token" is handled by the transport itself
    std::optional<QString> sessionId;
    static ErrorEvent fromJson(Json json);
    bool operator==(const ErrorEvent&) const = default;
};

struct ToolCall {
    static constexpr std::string_view kType = "tool_call";
    QString sessionId;
    QString toolUseId; // the matching tool_result carries the same id
    QString toolName;
    Json input = Json::object(); // the tool's arguments
    static ToolCall fromJson(Json json);
    bool operator==(const ToolCall&) const = default;
};

struct ToolResult {
    static constexpr std::string_view kType = "tool_result";
    QString sessionId;
    QString toolUseId;
    std::optional<QString> toolName;
    std::optional<QString> description; // human-readable summary, shown as the entry's text
    Json content; // any JSON value, null when absent; not used
    bool isError = false;
    std::optional<QString> visualPackage; // a serialized interactive visual
    static ToolResult fromJson(Json json);
    bool operator==(const ToolResult&) const = default;
};

struct PermissionRequest {
    static constexpr std::string_view kType = "permission_request";
    QString sessionId;
    QString requestId;
    QString toolName;
    Json input = Json::object();
    std::optional<QString> agentId; // set when a sub-agent asks
    static PermissionRequest fromJson(Json json);
    bool operator==(const PermissionRequest&) const = default;
};

// Each question is an object: question (text, also its answer's key), header,
// options (objects with label and description; none means free text), multiSelect.
struct QuestionRequest {
    static constexpr std::string_view kType = "question_request";
    QString sessionId;
    QString requestId;
    std::vector<Json> questions; // objects only
    static QuestionRequest fromJson(Json json);
    bool operator==(const QuestionRequest&) const = default;
};

// The whole current to-do list; each item is an object with content, status
// ("in_progress", "completed", anything else is open) and activeForm.
struct TodoUpdate {
    static constexpr std::string_view kType = "todo_update";
    QString sessionId;
    std::vector<Json> todos; // objects only
    static TodoUpdate fromJson(Json json);
    bool operator==(const TodoUpdate&) const = default;
};

struct SessionResumed {
    static constexpr std::string_view kType = "session_resumed";
    QString sessionId;
    static SessionResumed fromJson(Json json);
    bool operator==(const SessionResumed&) const = default;
};

// A tenant-wide notice: kind "session_changed" (op INSERT, UPDATE or DELETE of the
// conversation rowId) or "transcript_appended" (to sessionId).
struct TenantEvent {
    static constexpr std::string_view kType = "tenant_event";
    QString kind;
    QString rowId;
    std::optional<QString> sessionId;
    QString op;
    static TenantEvent fromJson(Json json);
    bool operator==(const TenantEvent&) const = default;
};

struct PermissionResolved {
    static constexpr std::string_view kType = "permission_resolved";
    QString sessionId;
    QString requestId;
    QString decision;
    QString source;
    static PermissionResolved fromJson(Json json);
    bool operator==(const PermissionResolved&) const = default;
};

struct McpStatusEvent {
    static constexpr std::string_view kType = "mcp_status";
    QString sessionId;
    QString server; // the tool server's name
    QString status;
    std::optional<QString> error;
    static McpStatusEvent fromJson(Json json);
    Json toJson() const;
    bool operator==(const McpStatusEvent&) const = default;
};

struct ScheduledTaskCompletedEvent {
    static constexpr std::string_view kType = "scheduled_task_completed";
    QString description;
    std::optional<QString> sessionId;
    QString status; // "ok" means success, anything else failure
    std::optional<QString> replyText;
    static ScheduledTaskCompletedEvent fromJson(Json json);
    bool operator==(const ScheduledTaskCompletedEvent&) const = default;
};

struct WechatQrcodeReadyEvent {
    static constexpr std::string_view kType = "wechat_qrcode_ready";
    QString qrcodeImgContent; // the text to draw as a QR code
    static WechatQrcodeReadyEvent fromJson(Json json);
    bool operator==(const WechatQrcodeReadyEvent&) const = default;
};

struct WechatConnectionStatusEvent {
    static constexpr std::string_view kType = "wechat_connection_status";
    QString status; // "scanning", "ready", "expired", "awaiting_owner", "error", ...
    static WechatConnectionStatusEvent fromJson(Json json);
    bool operator==(const WechatConnectionStatusEvent&) const = default;
};

struct WechatConfigEvent {
    static constexpr std::string_view kType = "wechat_config";
    QString botId;
    static WechatConfigEvent fromJson(Json json);
    bool operator==(const WechatConfigEvent&) const = default;
};

// A well-formed frame of a type this client does not know; every consumer ignores it.
struct UnknownServerEvent {
    bool operator==(const UnknownServerEvent&) const = default;
};

// Alternatives in the order the decoder tries the type strings.
struct ServerEvent
    : std::variant<AuthAck, SessionReady, ContentDelta, ThinkingDelta, VerifyDelta, VerifyVerdict, AnswerReplace,
          MessageStop, ErrorEvent, ToolCall, ToolResult, PermissionRequest, QuestionRequest, TodoUpdate,
          SessionResumed, TenantEvent, PermissionResolved, McpStatusEvent, ScheduledTaskCompletedEvent,
          WechatQrcodeReadyEvent, WechatConnectionStatusEvent, WechatConfigEvent, UnknownServerEvent> {
    using variant::variant;

    // Unordered. Declared so that Qt's meta-type probe does not pick the variant's
    // operator<, which would not compile for these alternatives.
    bool operator<(const ServerEvent&) const = delete;

    // Nothing when the object has no string "type"; UnknownServerEvent for a type
    // string that is not listed. Throws ServerEventFormatError when a member breaks
    // its rule.
    static std::optional<ServerEvent> fromJson(Json json);
};

// A member of a known event is missing or of the wrong type. The text names the
// member only, never its value.
class ServerEventFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One frame's text to its event, or nothing when the text is not a JSON object,
// has no string "type" or breaks a member rule. Never throws.
std::optional<ServerEvent> decodeServerEvent(const QString& text);
std::optional<ServerEvent> decodeServerEvent(std::string_view utf8);

// The conversation an event belongs to: its sessionId where the record has one.
// The WeChat events and UnknownServerEvent have none.
std::optional<QString> sessionIdOf(const ServerEvent& event);
