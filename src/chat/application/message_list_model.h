#pragma once

#include "chat/domain/chat_message.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <vector>

// A message as the views read it: every field of ChatMessage under its own name,
// the role as its name, absent values as null.
QVariantMap chatMessageToVariant(const ChatMessage& message);

// A conversation's messages. Adding, removing and replacing entries signal their
// rows; after mutating entries in place the owner calls notifyChanged(), which
// signals exactly the rows whose entries were touched. Every change ends with
// changed(), which keeps the display rows in step.
class MessageListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RoleRole,
        TextRole,
        StreamingRole,
        CreatedAtRole,
        StreamStartedAtRole,
        StreamEndedAtRole,
        PromptTokensRole,
        CompletionTokensRole,
        ToolUseIdRole,
        ToolNameRole,
        ToolInputRole,
        ToolCompletedRole,
        ToolErroredRole,
        CancelledRole,
        VisualPackageJsonRole,
        ImageRole,
        VerdictActionRole,
        VerdictDeficiencyRole,
        MessageMapRole, // the whole entry as a map
        ToolDoingRole, // running tool calls: { kind, text } of the doing line, else null
    };

    using QAbstractListModel::QAbstractListModel;

    // Holds changed() back until the outermost batch ends, then emits it once if
    // anything changed. One event may remove, add and touch several entries; the
    // display rows should see only where it ended, or rows would be dropped and
    // re-made (losing their view state) for a state that lasted a few calls.
    class Batch {
    public:
        explicit Batch(MessageListModel& model);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        MessageListModel& _model;
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    bool isEmpty() const { return _rows.empty(); }
    const ChatMessageList& list() const { return _rows; }
    const ChatMessagePtr& at(int row) const { return _rows[size_t(row)]; }
    const ChatMessagePtr& last() const { return _rows.back(); }
    int indexOf(const ChatMessage* message) const;

    void append(ChatMessagePtr message);
    void appendAll(ChatMessageList messages);
    void prepend(ChatMessageList messages);
    void removeAt(int row);
    void removeFrom(int row); // this row and everything after it
    void replaceAt(int row, ChatMessagePtr message);
    // The whole content replaced at once; display rows with the same keys survive.
    void assign(ChatMessageList messages);
    void clear() { assign({}); }
    // Signals the rows whose entries were touched since they were last signalled.
    void notifyChanged();

signals:
    void changed();
    void countChanged();

private:
    void _insert(int row, ChatMessageList messages);
    void _emitChanged();

    int _batchDepth = 0;
    bool _changedPending = false;

    ChatMessageList _rows;
    std::vector<quint64> _seen; // revision of each row as last signalled
};
