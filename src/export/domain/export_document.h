#pragma once

#include "chat/domain/chat_message.h"
#include "chat/domain/transcript_entry.h"

#include <QDateTime>
#include <QString>
#include <vector>

// A conversation as it is written to a file: its title and the stored entries,
// mapped the way the chat page maps them. Nothing but what the transcript holds.
struct ExportDocument {
    QString sessionId;
    QString title;
    ChatMessageList messages;

    static ExportDocument fromEntries(QString sessionId, QString title, const std::vector<TranscriptEntry>& entries);
};

enum class ExportFormat { markdown, html };

// "md" or "html"; nothing for anything else.
std::optional<ExportFormat> exportFormatNamed(const QString& name);
QString exportFormatExtension(ExportFormat format);

// The role as a heading names it: "User", "Assistant", ...
QString exportRoleLabel(MessageRole role);
// A moment in UTC, "2026-01-31 09:05 UTC"; the reader's zone is unknown to the file.
QString exportTimeLabel(const QDateTime& at);
// One line: line breaks become spaces, surrounding space goes.
QString exportOneLine(const QString& text);
