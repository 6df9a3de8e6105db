#pragma once

#include "sessions/domain/session_summary.h"

#include <QString>
#include <optional>
#include <vector>

// The chat page's title for the open conversation: the fallback with none open,
// "Orvane" while its summary is not loaded, the WeChat title for a WeChat
// conversation, else its trimmed title, else its trimmed first prompt (first 40
// characters and "…" when longer), else "Orvane".
QString resolveSessionTitle(const QString& fallbackTitle, const std::optional<QString>& activeSessionId,
    const std::vector<SessionSummary>& summaries, const QString& wechatTitle);
