#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// One row of the conversation list. Immutable in use: a change makes a copy.
struct SessionSummary {
    QString sessionId;
    std::optional<QString> title;
    std::optional<QString> firstPrompt;
    QString lastSeenAt; // ISO 8601, the last activity
    QString createdAt;  // ISO 8601
    qint64 messageCount = 0;
    std::optional<QString> channel; // "wechat" for a conversation held through WeChat
    bool pinned = false;

    // Throws ContractException when a required member is missing or any member has
    // the wrong type. Null counts as absent for the optional members.
    static SessionSummary fromJson(const Json& json);
    Json toJson() const;

    SessionSummary withPinned(bool value) const;
    SessionSummary withTitle(const QString& value) const;

    bool isWechat() const { return channel && *channel == QLatin1String("wechat"); }

    bool operator==(const SessionSummary&) const = default;
};

// A summary read from the single-conversation endpoint; its extra members are
// checked but not kept.
struct SessionDetail {
    SessionSummary summary;

    static SessionDetail fromJson(const Json& json);
};

// One page of the list, in the server's order.
struct SessionListPage {
    std::vector<SessionSummary> items;
    std::optional<QString> nextCursor; // none on the last page

    // Elements of "items" that are not objects are skipped; one bad summary fails
    // the whole page.
    static SessionListPage fromJson(const Json& json);
};
