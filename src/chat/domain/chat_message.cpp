#include "chat/domain/chat_message.h"

QString messageRoleName(MessageRole role)
{
    switch (role) {
    case MessageRole::user: return QStringLiteral("user");
    case MessageRole::assistant: return QStringLiteral("assistant");
    case MessageRole::thinking: return QStringLiteral("thinking");
    case MessageRole::verify: return QStringLiteral("verify");
    case MessageRole::tool: return QStringLiteral("tool");
    case MessageRole::system: return QStringLiteral("system");
    }
    return {};
}

ChatMessage::ChatMessage(QString id_, MessageRole role_, Init init)
    : id(std::move(id_))
    , role(role_)
    , text(std::move(init.text))
    , streaming(init.streaming)
    , createdAt(std::move(init.createdAt))
    , toolUseId(std::move(init.toolUseId))
    , toolName(std::move(init.toolName))
    , toolInput(std::move(init.toolInput))
    , toolCompleted(init.toolCompleted)
    , toolErrored(init.toolErrored)
    , visualPackageJson(std::move(init.visualPackageJson))
    , image(std::move(init.image))
{
    if (streaming)
        streamStartedAt = QDateTime::currentDateTime();
}

void ChatMessage::finish(const QDateTime& now)
{
    streaming = false;
    streamEndedAt = now;
    touch();
}

const QString& ChatMessage::rowKey() const
{
    // A new id is a new string; the cache holds a shared copy of the one it was built from.
    if (_rowKey.isEmpty() || _rowKeyOf.constData() != id.constData() || _rowKeyOf.size() != id.size()) {
        _rowKeyOf = id;
        _rowKey = QStringLiteral("m:") + id;
    }
    return _rowKey;
}

ChatMessagePtr makeChatMessage(QString id, MessageRole role, ChatMessageInit init)
{
    return std::make_shared<ChatMessage>(std::move(id), role, std::move(init));
}

bool isToolChip(const ChatMessage& message)
{
    return message.role == MessageRole::tool && message.toolName
        && (!message.visualPackageJson || message.visualPackageJson->isEmpty());
}
