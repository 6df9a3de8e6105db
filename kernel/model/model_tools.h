#pragma once

#include "core/json/json.h"

#include <QDateTime>
#include <QString>

class ConversationStore;

// The tools a model may call. They run inside the kernel and only read: the clock, a
// calculator and the conversation's own earlier messages.
namespace model_tools {

// The "tools" member of a chat completion request.
Json definitions();
bool known(const QString& name);

struct Outcome {
    QString description; // the one line the client shows
    Json content;        // what the client shows and the model reads
    bool isError = false;
};

struct Context {
    ConversationStore& conversations;
    QString conversationId;
    QDateTime now;
};

Outcome run(const QString& name, const Json& arguments, const Context& context);

} // namespace model_tools
