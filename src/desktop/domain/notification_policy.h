#pragma once

#include <QString>

// Why a conversation wants the user back.
enum class NotificationReason { answerEnded, permissionAsked, questionAsked };

// The decisions behind the desktop notifications, kept apart from D-Bus.
namespace notificationPolicy {

constexpr int kPreviewLimit = 100;

// Only when the user has them on and is looking elsewhere.
bool shouldNotify(bool enabled, bool windowActive);

// The answer's first non-empty line, trimmed, at most `limit` user-perceived
// characters including the closing ellipsis when it had to be cut.
QString answerPreview(const QString& answer, int limit = kPreviewLimit);

// Text for a server that reads the body as markup: the answer must not turn into it.
QString escapeBodyMarkup(const QString& text);

} // namespace notificationPolicy
