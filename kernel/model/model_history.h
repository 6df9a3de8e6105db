#pragma once

#include "core/json/json.h"

#include <QString>

class ConversationStore;

// The "messages" of a chat completion request: a system line (with the reply language the
// client asked for) and the conversation's stored user and assistant texts, images as
// content parts. Tool rounds of earlier answers are left out; their answers carry the outcome.
Json modelHistory(ConversationStore& conversations, const QString& conversationId, const QString& locale);

// The system line alone.
QString modelSystemLine(const QString& locale);
