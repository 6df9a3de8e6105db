#pragma once

#include "chat/domain/chat_message.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The small texts around a message bubble. `now` is passed in so that the views
// (and tests) decide which moment counts as the present.

// "HH:mm" today, "MM-dd HH:mm" earlier this year, "yyyy-MM-dd HH:mm" otherwise;
// both moments in local time.
QString formatBubbleTimestamp(const QDateTime& time, const QDateTime& now);

// "Ns · C chars · ~T tok" while the message streams; none before anything happened.
std::optional<QString> streamingProgressLabel(const ChatMessage& message, const QDateTime& now);
// The same from the stream's start and the length of its text so far.
std::optional<QString> streamingProgressLabel(const QDateTime& startedAt, const QDateTime& now, qsizetype length);

// "Ns · P in · C out · R tok/s" once the message has finished with token counts.
std::optional<QString> completedStatsLabel(const ChatMessage& message);

// When a finished message ended (or was created), for its footer.
std::optional<QString> finishedClockLabel(const ChatMessage& message, const QDateTime& now);

// The header of a reasoning fold, with `label` the localized "Reasoning".
QString reasoningHeader(const QString& label, const ChatMessage& message, const QDateTime& now);

// The header of a verification fold: `verified` followed by the verdict's mark,
// or `verifying` and "…" while no verdict has come.
QString verifyHeader(const QString& verified, const QString& verifying, const ChatMessage& message);
