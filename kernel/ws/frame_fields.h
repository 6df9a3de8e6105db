#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>

// A frame that breaks the protocol; answered with an error event and otherwise ignored.
struct FrameError {
    QString code;
    QString message;
    QString sessionId; // set when the frame named a conversation
};

// The error event: type "error", code, message and, when given, sessionId.
Json errorEvent(const QString& code, const QString& message, const QString& sessionId = {});
// FrameError "invalid_frame".
FrameError invalid(const QString& message, const QString& sessionId = {});

// Member readers that throw FrameError "invalid_frame" naming the member.
QString requiredString(const Json& frame, const char* key, const QString& sessionId = {});
std::optional<QString> optionalString(const Json& frame, const char* key, const QString& sessionId = {});
bool isUuid(const QString& text);
// The frame's "sessionId", which must be a UUID.
QString sessionIdOf(const Json& frame);
// The image attachments of a user_input: at most one image, valid Base64, at most 5 MiB.
// Fills the image's type and decoded size.
Json validatedAttachments(const Json& frame, const QString& sessionId, QString& mime, qint64& bytes);
