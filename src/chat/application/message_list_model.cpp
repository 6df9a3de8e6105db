/*
 * Keeps a conversation's messages beside a parallel vector of the revisions last signalled.
 * Mutators update both vectors together, send the row signals and finish in _emitChanged(), which
 * an open Batch turns into one later changed(). notifyChanged() compares each entry's revision
 * with the recorded one to find entries edited in place. For reading, one role table and one field
 * function serve both data() and the whole-message map.
 */
#include "chat/application/message_list_model.h"

#include "chat/application/json_variant.h"
#include "chat/domain/tool_doing.h"

namespace {

template <class T>
QVariant optional(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant imageVariant(const std::optional<ImageAttachment>& image)
{
    if (!image)
        return {};
    return QVariantMap { { QStringLiteral("mime"), image->mime }, { QStringLiteral("dataBase64"), image->dataBase64 } };
}

// Worked out here because the input's member order decides it, and the maps the
// views get have their keys sorted.
QVariant toolDoingVariant(const ChatMessage& m)
{
    // Only a tool call that is still running has a doing line: name and input must be there, and
    // neither completed nor errored may be set.
    if (m.role != MessageRole::tool || !m.toolName || !m.toolInput || m.toolCompleted || m.toolErrored)
        return {};
    const std::optional<ToolDoing> doing = formatToolDoing(*m.toolName, *m.toolInput);
    if (!doing)
        return {};
    return QVariantMap { { QStringLiteral("kind"), toolDoingKindName(doing->kind) }, { QStringLiteral("text"), doing->text } };
}

// Shared by data() and chatMessageToVariant(). A role listed in names() needs a case here too, or
// it reads as an invalid QVariant.
QVariant field(const ChatMessage& m, int role)
{
    switch (role) {
    case MessageListModel::IdRole: return m.id;
    case MessageListModel::RoleRole: return messageRoleName(m.role);
    case MessageListModel::TextRole: return m.text;
    case MessageListModel::StreamingRole: return m.streaming;
    case MessageListModel::CreatedAtRole: return optional(m.createdAt);
    case MessageListModel::StreamStartedAtRole: return optional(m.streamStartedAt);
    case MessageListModel::StreamEndedAtRole: return optional(m.streamEndedAt);
    case MessageListModel::PromptTokensRole: return optional(m.promptTokens);
    case MessageListModel::CompletionTokensRole: return optional(m.completionTokens);
    case MessageListModel::ToolUseIdRole: return optional(m.toolUseId);
    case MessageListModel::ToolNameRole: return optional(m.toolName);
    case MessageListModel::ToolInputRole: return m.toolInput ? jsonToVariant(*m.toolInput) : QVariant();
    case MessageListModel::ToolCompletedRole: return m.toolCompleted;
    case MessageListModel::ToolErroredRole: return m.toolErrored;
    case MessageListModel::CancelledRole: return m.cancelled;
    case MessageListModel::VisualPackageJsonRole: return optional(m.visualPackageJson);
    case MessageListModel::ImageRole: return imageVariant(m.image);
    case MessageListModel::VerdictActionRole: return optional(m.verdictAction);
    case MessageListModel::VerdictDeficiencyRole: return optional(m.verdictDeficiency);
    case MessageListModel::MessageMapRole: return chatMessageToVariant(m);
    case MessageListModel::ToolDoingRole: return toolDoingVariant(m);
    default: return {};
    }
}

const QHash<int, QByteArray>& names()
{
    static const QHash<int, QByteArray> roles {
        { MessageListModel::IdRole, "id" },
        { MessageListModel::RoleRole, "role" },
        { MessageListModel::TextRole, "text" },
        { MessageListModel::StreamingRole, "streaming" },
        { MessageListModel::CreatedAtRole, "createdAt" },
        { MessageListModel::StreamStartedAtRole, "streamStartedAt" },
        { MessageListModel::StreamEndedAtRole, "streamEndedAt" },
        { MessageListModel::PromptTokensRole, "promptTokens" },
        { MessageListModel::CompletionTokensRole, "completionTokens" },
        { MessageListModel::ToolUseIdRole, "toolUseId" },
        { MessageListModel::ToolNameRole, "toolName" },
        { MessageListModel::ToolInputRole, "toolInput" },
        { MessageListModel::ToolCompletedRole, "toolCompleted" },
        { MessageListModel::ToolErroredRole, "toolErrored" },
        { MessageListModel::CancelledRole, "cancelled" },
        { MessageListModel::VisualPackageJsonRole, "visualPackageJson" },
        { MessageListModel::ImageRole, "image" },
        { MessageListModel::VerdictActionRole, "verdictAction" },
        { MessageListModel::VerdictDeficiencyRole, "verdictDeficiency" },
        { MessageListModel::MessageMapRole, "message" },
        { MessageListModel::ToolDoingRole, "toolDoing" },
    };
    return roles;
}

} // namespace

QVariantMap chatMessageToVariant(const ChatMessage& message)
{
    QVariantMap map;
    const auto& roles = names();
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        // field() answers MessageMapRole by calling this function, so including that role would
        // recurse without end.
        if (it.key() != MessageListModel::MessageMapRole)
            map.insert(QString::fromLatin1(it.value()), field(message, it.key()));
    }
    return map;
}

MessageListModel::Batch::Batch(MessageListModel& model)
    : _model(model)
{
    ++_model._batchDepth;
}

MessageListModel::Batch::~Batch()
{
    // Two nested batches count 1, 2, 1, 0, and only the step to 0 emits. The flag is cleared
    // before the signal, so a batch opened by a listener starts with nothing pending.
    if (--_model._batchDepth == 0 && _model._changedPending) {
        _model._changedPending = false;
        emit _model.changed();
    }
}

void MessageListModel::_emitChanged()
{
    // Only changed() waits for the batch. Row signals and countChanged() go out at once, because
    // views must hear of each row change as it happens.
    if (_batchDepth > 0)
        _changedPending = true;
    else
        emit changed();
}

int MessageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage& m = *_rows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return m.text;
    return field(m, role);
}

QHash<int, QByteArray> MessageListModel::roleNames() const { return names(); }

int MessageListModel::indexOf(const ChatMessage* message) const
{
    // Compares pointers, not contents, and searches from the end, so recent messages are found
    // soonest.
    for (int i = int(_rows.size()) - 1; i >= 0; --i) {
        if (_rows[size_t(i)].get() == message)
            return i;
    }
    return -1;
}

// Common path of appending, prepending and assign(). row may be 0 up to the current size; two
// messages at row 3 become rows 3 and 4. It leaves changed() to the caller, so that assign() sends
// it once for removal and insertion together.
void MessageListModel::_insert(int row, ChatMessageList messages)
{
    if (messages.empty())
        return;
    beginInsertRows({}, row, row + int(messages.size()) - 1);
    // The revisions are read before the pointers are moved into _rows, and _seen is filled before
    // endInsertRows() so that both vectors match when listeners run.
    std::vector<quint64> seen;
    seen.reserve(messages.size());
    for (const auto& m : messages)
        seen.push_back(m->revision);
    _seen.insert(_seen.begin() + row, seen.begin(), seen.end());
    _rows.insert(_rows.begin() + row, std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
    endInsertRows();
    emit countChanged();
}

void MessageListModel::append(ChatMessagePtr message)
{
    ChatMessageList one;
    one.push_back(std::move(message));
    appendAll(std::move(one));
}

void MessageListModel::appendAll(ChatMessageList messages)
{
    if (messages.empty())
        return;
    _insert(int(_rows.size()), std::move(messages));
    _emitChanged();
}

void MessageListModel::prepend(ChatMessageList messages)
{
    if (messages.empty())
        return;
    _insert(0, std::move(messages));
    _emitChanged();
}

void MessageListModel::removeAt(int row)
{
    // row must exist. Both vectors lose the entry, or later rows would be compared with a
    // neighbour's revision.
    beginRemoveRows({}, row, row);
    _rows.erase(_rows.begin() + row);
    _seen.erase(_seen.begin() + row);
    endRemoveRows();
    emit countChanged();
    _emitChanged();
}

void MessageListModel::removeFrom(int row)
{
    // A row at or past the end removes nothing and sends no signal. With 5 rows, removeFrom(2)
    // drops rows 2 to 4.
    if (row >= int(_rows.size()))
        return;
    beginRemoveRows({}, row, int(_rows.size()) - 1);
    _rows.erase(_rows.begin() + row, _rows.end());
    _seen.erase(_seen.begin() + row, _seen.end());
    endRemoveRows();
    emit countChanged();
    _emitChanged();
}

void MessageListModel::replaceAt(int row, ChatMessagePtr message)
{
    // The revision has to be read before the next line moves the pointer away. Recording it also
    // keeps notifyChanged() from signalling this row again.
    _seen[size_t(row)] = message->revision;
    _rows[size_t(row)] = std::move(message);
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
    _emitChanged();
}

void MessageListModel::assign(ChatMessageList messages)
{
    if (_rows.empty() && messages.empty())
        return;
    if (!_rows.empty()) {
        beginRemoveRows({}, 0, int(_rows.size()) - 1);
        _rows.clear();
        _seen.clear();
        endRemoveRows();
    }
    // _insert() sends countChanged() itself, so only the case where the rows were just emptied has
    // to send it here.
    if (!messages.empty())
        _insert(0, std::move(messages));
    else
        emit countChanged();
    _emitChanged();
}

void MessageListModel::notifyChanged()
{
    const int n = int(_rows.size());
    int first = -1;
    // The extra pass at i == n closes a run that reaches the last row. Recorded revisions 4 7 2 9
    // against current 4 8 3 9 give one dataChanged for rows 1 to 2.
    for (int i = 0; i <= n; ++i) {
        const bool touched = i < n && _rows[size_t(i)]->revision != _seen[size_t(i)];
        if (touched) {
            _seen[size_t(i)] = _rows[size_t(i)]->revision;
            if (first < 0)
                first = i;
        } else if (first >= 0) {
            emit dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
    // Reached even when no revision differed, so a call outside a batch always emits changed().
    _emitChanged();
}
