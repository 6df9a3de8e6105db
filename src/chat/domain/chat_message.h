#pragma once

#include "core/json/json.h"
#include "transport/domain/image_attachment.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

enum class MessageRole { user, assistant, thinking, verify, tool, system };

// "user", "assistant", ... as the views name the roles.
QString messageRoleName(MessageRole role);

// The named constructor arguments of a ChatMessage; everything else starts at its default.
struct ChatMessageInit {
    QString text {};
    bool streaming = false;
    std::optional<QDateTime> createdAt {};
    std::optional<QString> toolUseId {};
    std::optional<QString> toolName {};
    std::optional<Json> toolInput {};
    bool toolCompleted = false;
    bool toolErrored = false;
    std::optional<QString> visualPackageJson {};
    std::optional<ImageAttachment> image {};
};

// One entry of a conversation. Entries are shared between the message list and
// the display rows and are mutated in place while they stream; whoever mutates
// one calls touch() so that the lists can tell which rows to redraw.
struct ChatMessage {
    using Init = ChatMessageInit;

    ChatMessage(QString id, MessageRole role, Init init = {});

    QString id;
    MessageRole role;
    QString text;
    bool streaming = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> streamStartedAt;
    std::optional<QDateTime> streamEndedAt;
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;
    std::optional<QString> toolUseId;
    std::optional<QString> toolName;
    std::optional<Json> toolInput; // the call's arguments, an object
    bool toolCompleted = false;
    bool toolErrored = false;
    bool cancelled = false;
    std::optional<QString> visualPackageJson;
    std::optional<ImageAttachment> image;
    std::optional<QString> verdictAction;
    std::optional<QString> verdictDeficiency;

    // Bumped by every in-place change; never shown.
    quint64 revision = 0;
    void touch() { ++revision; }
    // A change that only grew the text of a streaming answer. The rows draw that text
    // from the conversation's GrowingText, so such a change alone redraws no row.
    void touchStreamedText()
    {
        ++revision;
        ++_textOnlyChanges;
    }
    // The revision as the display rows see it: without the changes of touchStreamedText.
    quint64 rowRevision() const { return revision - _textOnlyChanges; }

    // Stops streaming at `now`; the streamed text is complete.
    void finish(const QDateTime& now);

    // Appends a streamed piece in place. A piece may end with the first half of a
    // surrogate pair whose second half starts the next piece: that half waits
    // outside `text` until its partner arrives, so the text never holds half a
    // character. Halves that cannot be joined become U+FFFD.
    void appendStreamed(QStringView piece);
    // No more pieces will come: a half still waiting becomes U+FFFD.
    void closeStreamedText();
    // No text, and no half waiting for its partner either.
    bool hasNoText() const { return text.isEmpty() && !_waitingHalf; }

    // "m:" followed by the id: the key of this entry's display row. Built once per
    // id, because the rows are regrouped on every delta.
    const QString& rowKey() const;

private:
    quint64 _textOnlyChanges = 0;
    char16_t _waitingHalf = 0;
    mutable QString _rowKey;
    mutable QString _rowKeyOf;
};

using ChatMessagePtr = std::shared_ptr<ChatMessage>;
using ChatMessageList = std::vector<ChatMessagePtr>;

ChatMessagePtr makeChatMessage(QString id, MessageRole role, ChatMessageInit init = {});

// A tool call drawn as a chip: a tool entry with a name and no visual package.
// Entries with a visual are drawn as the visual and never grouped.
bool isToolChip(const ChatMessage& message);
