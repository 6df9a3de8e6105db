#pragma once

#include "core/json/json.h"
#include "store/database.h"

#include <QList>
#include <QString>
#include <optional>

struct ConversationRow {
    QString id;
    QString identityId;
    QString tenantId;
    QString title;       // null when none
    QString firstPrompt; // null until the first user message
    QString channel;     // null for the app; "wechat" for the WeChat channel
    bool pinned = false;
    qint64 createdAt = 0;
    qint64 lastSeenAt = 0;
    int messageCount = 0;
    qint64 deletedAt = 0; // 0 while not deleted

    bool deleted() const { return deletedAt != 0; }
};

struct TranscriptEntryRow {
    qint64 seq = 0;
    QString uuid;
    QString conversationId;
    QString parentUuid; // null for the first entry
    QString type;       // "user", "assistant", "thinking", "verify", "tool", "system"
    qint64 timestamp = 0;
    Json message;
    bool dropped = false;
};

// Conversations and their transcripts. Entries dropped by an edit stay as tombstones so
// that a client's cursor on them still finds its place.
class ConversationStore {
public:
    explicit ConversationStore(Database& db);

    std::optional<ConversationRow> get(const QString& id);
    ConversationRow create(const QString& id, const QString& identityId, const QString& tenantId,
        const QString& channel, qint64 now);

    // Keyset position in the list: pinned first, then the newest activity.
    struct ListKey {
        bool pinned = false;
        qint64 lastSeenAt = 0;
        QString id;
    };
    // The identity's visible conversations (not deleted, at least one entry) after `after`.
    QList<ConversationRow> list(const QString& identityId, const std::optional<ListKey>& after, int limit);

    void setPinned(const QString& id, bool pinned);
    void setTitle(const QString& id, const QString& title);
    void softDelete(const QString& id, qint64 now);

    // Appends an entry; uses `uuid` when given and still free, else a new one.
    TranscriptEntryRow append(const QString& conversationId, const QString& type, const Json& message,
        qint64 now, const QString& uuid = {});
    void updateMessage(const QString& uuid, const Json& message);
    std::optional<TranscriptEntryRow> entry(const QString& uuid);
    // Marks the entry with this sequence number and every later one of the conversation as dropped.
    void dropFrom(const QString& conversationId, qint64 seq, qint64 now);
    void dropEntry(const QString& uuid, qint64 now);
    bool uuidTaken(const QString& uuid);

    // Live entries of a page. `cursorSeq` absent: the newest ones. Entries come oldest first;
    // up to limit + 1 are returned so the caller can tell whether more exist.
    QList<TranscriptEntryRow> entriesBefore(const QString& conversationId, std::optional<qint64> cursorSeq, int limitPlusOne);
    QList<TranscriptEntryRow> entriesAfter(const QString& conversationId, qint64 cursorSeq, int limitPlusOne);
    int countAfter(const QString& conversationId, qint64 cursorSeq);
    QList<TranscriptEntryRow> allEntries(const QString& conversationId);

private:
    void _refreshCounters(const QString& conversationId, qint64 now);

    Database& _db;
};
