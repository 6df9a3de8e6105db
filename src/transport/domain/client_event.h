#pragma once

#include "core/json/json.h"
#include "transport/domain/image_attachment.h"

#include <QString>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// What the client sends over the WebSocket. toJson writes the keys in a fixed
// order; an optional member that is not set is left out of the object.

// The first frame on every socket; the access token travels only here.
struct AuthClientEvent {
    static constexpr std::string_view kType = "auth";
    QString token;
    Json toJson() const;
    bool operator==(const AuthClientEvent&) const = default;
};

struct StartSessionEvent {
    static constexpr std::string_view kType = "start_session";
    QString sessionId; // chosen by the client: a random version-4 UUID
    Json toJson() const;
    bool operator==(const StartSessionEvent&) const = default;
};

struct ResumeSessionEvent {
    static constexpr std::string_view kType = "resume_session";
    QString sessionId;
    std::optional<QString> afterUuid; // the last transcript entry held; the kernel replays what follows
    Json toJson() const;
    bool operator==(const ResumeSessionEvent&) const = default;
};

struct UserInputEvent {
    static constexpr std::string_view kType = "user_input";
    QString sessionId;
    QString text;
    std::optional<QString> locale; // "en", "zh", ...
    QString messageId; // the id the client gave the user's message
    std::vector<ImageAttachment> attachments; // left out when empty
    Json toJson() const;
    bool operator==(const UserInputEvent&) const = default;
};

struct CancelEvent {
    static constexpr std::string_view kType = "cancel";
    QString sessionId;
    Json toJson() const;
    bool operator==(const CancelEvent&) const = default;
};

struct EditUserMessageEvent {
    static constexpr std::string_view kType = "edit_user_message";
    QString sessionId;
    QString targetId; // the user message being replaced
    QString newId; // the id it gets instead
    QString newText;
    std::optional<QString> locale;
    Json toJson() const;
    bool operator==(const EditUserMessageEvent&) const = default;
};

struct PermissionResponseEvent {
    static constexpr std::string_view kType = "permission_response";
    QString sessionId;
    QString requestId;
    QString decision; // "allow" or "deny"
    std::optional<QString> persistAs; // "once", "session" or "always"
    Json toJson() const;
    bool operator==(const PermissionResponseEvent&) const = default;
};

struct QuestionResponseEvent {
    static constexpr std::string_view kType = "question_response";
    QString sessionId;
    QString requestId;
    // Question text to answer, in the order written; empty skips the questions.
    std::vector<std::pair<QString, QString>> answers;
    Json toJson() const;
    bool operator==(const QuestionResponseEvent&) const = default;
};

struct WechatConnectInitEvent {
    static constexpr std::string_view kType = "wechat_connect_init";
    Json toJson() const;
    bool operator==(const WechatConnectInitEvent&) const = default;
};

// Only ever sent to unlink the channel, so "enabled" is always false.
struct WechatConfigUpdateEvent {
    static constexpr std::string_view kType = "wechat_config_update";
    std::optional<QString> botId;
    Json toJson() const;
    bool operator==(const WechatConfigUpdateEvent&) const = default;
};

struct ClientEvent
    : std::variant<AuthClientEvent, StartSessionEvent, ResumeSessionEvent, UserInputEvent, CancelEvent,
          EditUserMessageEvent, PermissionResponseEvent, QuestionResponseEvent, WechatConnectInitEvent,
          WechatConfigUpdateEvent> {
    using variant::variant;

    // Unordered. Declared so that Qt's meta-type probe does not pick the variant's
    // operator<, which would not compile for these alternatives.
    bool operator<(const ClientEvent&) const = delete;

    Json toJson() const;
    // The frame as it goes on the wire: compact JSON text.
    QString toJsonText() const;
};
