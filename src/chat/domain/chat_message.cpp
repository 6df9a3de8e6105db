/*
 * Builds conversation entries and assembles their text from streamed pieces. appendStreamed()
 * carries a high surrogate at the end of one piece over to the next in _waitingHalf, and finish()
 * settles what is left when the stream ends. Neither appendStreamed() nor closeStreamedText()
 * bumps the revision, so their callers have to call touch(), whereas finish() does it itself.
 */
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
    // An entry created complete keeps streamStartedAt unset.
    if (streaming)
        streamStartedAt = QDateTime::currentDateTime();
}

void ChatMessage::finish(const QDateTime& now)
{
    closeStreamedText();
    streaming = false;
    streamEndedAt = now;
    touch();
}

namespace {

// Appends the piece with every surrogate that is not part of a pair inside it
// replaced by U+FFFD.
void appendWithoutLoneHalves(QString& text, QStringView piece)
{
    // `run` marks the start of the stretch not yet copied. For 'a', a lone half, 'b' the loop
    // appends "a" and U+FFFD and sets run to 2, and the last append adds "b".
    qsizetype run = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (!piece[i].isSurrogate())
            continue;
        if (piece[i].isHighSurrogate() && i + 1 < piece.size() && piece[i + 1].isLowSurrogate()) {
            // Together with the loop's own step this passes both halves, which stay in the pending
            // stretch and are copied with it.
            ++i;
            continue;
        }
        text.append(piece.sliced(run, i - run));
        text.append(QChar::ReplacementCharacter);
        run = i + 1;
    }
    text.append(piece.sliced(run));
}

} // namespace

void ChatMessage::appendStreamed(QStringView piece)
{
    // An empty piece says nothing about the partner, so a waiting half goes on waiting; front()
    // below also needs a character.
    if (piece.isEmpty())
        return;
    if (_waitingHalf) {
        if (piece.front().isLowSurrogate()) {
            // With D83D waiting and a piece that starts with DE00, the two are appended together
            // as U+1F600.
            const QChar pair[2] = { QChar(_waitingHalf), piece.front() };
            text.append(pair, 2);
            piece = piece.sliced(1);
        } else {
            text.append(QChar::ReplacementCharacter);
        }
        _waitingHalf = 0;
    }
    // Joining the pair may have used up the piece, hence the second emptiness check before back().
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
        _waitingHalf = piece.back().unicode();
        piece.chop(1);
    }
    appendWithoutLoneHalves(text, piece);
}

void ChatMessage::closeStreamedText()
{
    if (!_waitingHalf)
        return;
    text.append(QChar::ReplacementCharacter);
    _waitingHalf = 0;
}

const QString& ChatMessage::rowKey() const
{
    // A new id is a new string; the cache holds a shared copy of the one it was built from.
    if (_rowKey.isEmpty() || _rowKeyOf.constData() != id.constData() || _rowKeyOf.size() != id.size()) {
        // Holding this copy keeps the old buffer alive, so its address cannot be reused by a
        // different id and the pointer comparison stays reliable.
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
    // An empty package string counts as no visual, so such an entry is still a chip.
    return message.role == MessageRole::tool && message.toolName
        && (!message.visualPackageJson || message.visualPackageJson->isEmpty());
}
