/*
 * Stores conversations and their transcripts in SQLite, turning query rows into plain structs.
 * Changes to the set of live entries go through append, dropFrom and dropEntry, which each run in
 * one transaction and end by recomputing the conversation's counters. Paging and counting read
 * only entries not marked dropped, ordered by the table-wide seq. These three writers open their
 * own transaction, and SQLite refuses a nested one, so they must not be called while another is
 * open on the same Database.
 */
#include "store/conversation_store.h"

#include <QUuid>
#include <algorithm>

namespace {

// The column order is a contract with readConversation, which reads by position. The trailing
// space lets callers append a WHERE clause directly.
const QString kSelectConversation = QStringLiteral(
    "SELECT id, identity_id, tenant_id, title, first_prompt, channel, pinned, created_at, last_seen_at, "
    "message_count, deleted_at FROM conversations ");

ConversationRow readConversation(const QSqlQuery& q)
{
    ConversationRow r;
    r.id = q.value(0).toString();
    r.identityId = q.value(1).toString();
    r.tenantId = q.value(2).toString();
    r.title = textOrEmpty(q.value(3));
    r.firstPrompt = textOrEmpty(q.value(4));
    r.channel = textOrEmpty(q.value(5));
    r.pinned = q.value(6).toInt() != 0;
    r.createdAt = q.value(7).toLongLong();
    r.lastSeenAt = q.value(8).toLongLong();
    r.messageCount = q.value(9).toInt();
    r.deletedAt = q.value(10).isNull() ? 0 : q.value(10).toLongLong();
    return r;
}

// Column positions must match readEntry, so add new columns at the end and read them there.
const QString kSelectEntry = QStringLiteral(
    "SELECT seq, uuid, conversation_id, parent_uuid, type, timestamp, message, dropped FROM transcript_entries ");

TranscriptEntryRow readEntry(const QSqlQuery& q)
{
    TranscriptEntryRow e;
    e.seq = q.value(0).toLongLong();
    e.uuid = q.value(1).toString();
    e.conversationId = q.value(2).toString();
    e.parentUuid = textOrEmpty(q.value(3));
    e.type = q.value(4).toString();
    e.timestamp = q.value(5).toLongLong();
    // Parsing runs with exceptions off, so malformed text yields a discarded value. It becomes
    // JSON null below, and one bad row does not fail a whole page.
    e.message = Json::parse(q.value(6).toString().toStdString(), nullptr, false);
    if (e.message.is_discarded())
        e.message = nullptr;
    e.dropped = q.value(7).toInt() != 0;
    return e;
}

QList<TranscriptEntryRow> readEntries(QSqlQuery& q)
{
    QList<TranscriptEntryRow> rows;
    while (q.next())
        rows.append(readEntry(q));
    return rows;
}

// A first prompt is a summary, not a copy of a long message.
QString summarize(const QString& text)
{
    QString line = text.simplified();
    // The limit counts the ellipsis: a 250-character line becomes 199 characters plus the
    // ellipsis, 200 in total, while a line of exactly 200 stays whole.
    if (line.size() > 200)
        line = line.left(199) + QChar(0x2026);
    return line;
}

} // namespace

ConversationStore::ConversationStore(Database& db)
    : _db(db)
{
}

// Soft-deleted conversations are returned too, so callers that must hide them have to check
// deleted().
std::optional<ConversationRow> ConversationStore::get(const QString& id)
{
    QSqlQuery q = _db.exec(kSelectConversation + QStringLiteral("WHERE id = ?"), { id });
    if (!q.next())
        return std::nullopt;
    return readConversation(q);
}

ConversationRow ConversationStore::create(const QString& id, const QString& identityId, const QString& tenantId,
    const QString& channel, qint64 now)
{
    _db.exec(QStringLiteral("INSERT INTO conversations (id, identity_id, tenant_id, channel, created_at, last_seen_at) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
        { id, identityId, tenantId, nullableText(channel), now, now });
    // The dereference relies on exec throwing when the insert fails, for example on a duplicate
    // id, so the row exists by this point.
    return *get(id);
}

QList<ConversationRow> ConversationStore::list(const QString& identityId, const std::optional<ListKey>& after, int limit)
{
    // A conversation without live entries stays out of the list, whether it was just created or
    // had all its entries dropped.
    QString sql = kSelectConversation
        + QStringLiteral("WHERE identity_id = ? AND deleted_at IS NULL AND message_count > 0 ");
    QVariantList params { identityId };
    if (after) {
        const int p = after->pinned ? 1 : 0;
        // Spells out "sorts after the key" for three descending columns, with id breaking ties so
        // that no row is repeated or skipped between pages of unchanged data. For an unpinned key
        // at time 500 with id "b", pinned < 0 matches nothing, leaving unpinned rows older than
        // 500, or at 500 with an id below "b". It must stay in step with the ORDER BY.
        sql += QStringLiteral("AND (pinned < ? OR (pinned = ? AND (last_seen_at < ? OR (last_seen_at = ? AND id < ?)))) ");
        params << p << p << after->lastSeenAt << after->lastSeenAt << after->id;
    }
    sql += QStringLiteral("ORDER BY pinned DESC, last_seen_at DESC, id DESC LIMIT ?");
    params << limit;
    QSqlQuery q = _db.exec(sql, params);
    QList<ConversationRow> rows;
    while (q.next())
        rows.append(readConversation(q));
    return rows;
}

void ConversationStore::setPinned(const QString& id, bool pinned)
{
    _db.exec(QStringLiteral("UPDATE conversations SET pinned = ? WHERE id = ?"), { pinned ? 1 : 0, id });
}

void ConversationStore::setTitle(const QString& id, const QString& title)
{
    _db.exec(QStringLiteral("UPDATE conversations SET title = ? WHERE id = ?"), { nullableText(title), id });
}

// Only sets the mark; the transcript stays. The IS NULL condition keeps the first deletion time
// when called again.
void ConversationStore::softDelete(const QString& id, qint64 now)
{
    _db.exec(QStringLiteral("UPDATE conversations SET deleted_at = ? WHERE id = ? AND deleted_at IS NULL"), { now, id });
}

// Dropped entries count as taken as well, because the uuid column is unique across the whole
// table.
bool ConversationStore::uuidTaken(const QString& uuid)
{
    return _db.scalar(QStringLiteral("SELECT 1 FROM transcript_entries WHERE uuid = ?"), { uuid }).isValid();
}

TranscriptEntryRow ConversationStore::append(const QString& conversationId, const QString& type, const Json& message,
    qint64 now, const QString& uuid)
{
    // The entry, the first prompt and the counters commit together; an exception before commit()
    // rolls all of them back.
    Database::Transaction tx(_db);
    QString id = uuid;
    if (id.isEmpty() || uuidTaken(id))
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The parent is the newest live entry, so after dropFrom a new entry links to the last one
    // that survived. With none left, the parent is stored as NULL.
    const QVariant parent = _db.scalar(
        QStringLiteral("SELECT uuid FROM transcript_entries WHERE conversation_id = ? AND dropped = 0 ORDER BY seq DESC LIMIT 1"),
        { conversationId });
    // The replace handler substitutes invalid UTF-8 in the message, where the default handler of
    // dump would throw.
    _db.exec(QStringLiteral("INSERT INTO transcript_entries (uuid, conversation_id, parent_uuid, type, timestamp, message) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
        { id, conversationId, parent.isValid() ? parent : QVariant(QMetaType::fromType<QString>()), type, now,
            QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::replace)) });
    // Only plain string content can become the first prompt. The IS NULL condition keeps an
    // earlier one, so later user entries do not overwrite it.
    if (type == QLatin1String("user")) {
        const Json* content = json::member(message, "content");
        if (content && content->is_string())
            _db.exec(QStringLiteral("UPDATE conversations SET first_prompt = ? WHERE id = ? AND first_prompt IS NULL"),
                { summarize(toQ(content->get<std::string>())), conversationId });
    }
    _refreshCounters(conversationId, now);
    tx.commit();
    return *entry(id);
}

// Rewrites the stored JSON alone: the counters, the first prompt and the entry's timestamp stay as
// they were. An unknown uuid changes nothing.
void ConversationStore::updateMessage(const QString& uuid, const Json& message)
{
    _db.exec(QStringLiteral("UPDATE transcript_entries SET message = ? WHERE uuid = ?"),
        { QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::replace)), uuid });
}

// Finds dropped entries too; the caller can tell by the dropped flag.
std::optional<TranscriptEntryRow> ConversationStore::entry(const QString& uuid)
{
    QSqlQuery q = _db.exec(kSelectEntry + QStringLiteral("WHERE uuid = ?"), { uuid });
    if (!q.next())
        return std::nullopt;
    return readEntry(q);
}

void ConversationStore::dropFrom(const QString& conversationId, qint64 seq, qint64 now)
{
    Database::Transaction tx(_db);
    // The conversation filter is essential, because seq is shared by all conversations and later
    // numbers also belong to others.
    _db.exec(QStringLiteral("UPDATE transcript_entries SET dropped = 1 WHERE conversation_id = ? AND seq >= ?"), { conversationId, seq });
    // When the first prompt itself was dropped, the next user entry becomes the first prompt.
    _db.exec(QStringLiteral("UPDATE conversations SET first_prompt = NULL WHERE id = ? AND NOT EXISTS "
                            "(SELECT 1 FROM transcript_entries WHERE conversation_id = ? AND dropped = 0 AND type = 'user')"),
        { conversationId, conversationId });
    _refreshCounters(conversationId, now);
    tx.commit();
}

void ConversationStore::dropEntry(const QString& uuid, qint64 now)
{
    // Read first because the counters need the conversation id, which the caller does not pass. An
    // unknown uuid ends here without a write.
    const auto e = entry(uuid);
    if (!e)
        return;
    Database::Transaction tx(_db);
    _db.exec(QStringLiteral("UPDATE transcript_entries SET dropped = 1 WHERE uuid = ?"), { uuid });
    _refreshCounters(e->conversationId, now);
    tx.commit();
}

// Counts the live entries afresh instead of adding or subtracting, so the same statement serves
// appends and drops. The two-argument MAX keeps last_seen_at from moving back: with 900 stored and
// now at 800, it stays 900. Call it inside the transaction that changed the entries.
void ConversationStore::_refreshCounters(const QString& conversationId, qint64 now)
{
    _db.exec(QStringLiteral("UPDATE conversations SET message_count = "
                            "(SELECT COUNT(*) FROM transcript_entries WHERE conversation_id = ? AND dropped = 0), "
                            "last_seen_at = MAX(last_seen_at, ?) WHERE id = ?"),
        { conversationId, now, conversationId });
}

QList<TranscriptEntryRow> ConversationStore::entriesBefore(const QString& conversationId, std::optional<qint64> cursorSeq,
    int limitPlusOne)
{
    QString sql = kSelectEntry + QStringLiteral("WHERE conversation_id = ? AND dropped = 0 ");
    QVariantList params { conversationId };
    if (cursorSeq) {
        sql += QStringLiteral("AND seq < ? ");
        params << *cursorSeq;
    }
    // Descending order makes LIMIT keep the entries nearest the cursor, and the reversal below
    // restores oldest first. With live entries 1 to 10, cursor 8 and a limit of 4, the query
    // yields 7, 6, 5, 4 and the caller gets 4, 5, 6, 7. The surplus entry is therefore at the
    // front.
    sql += QStringLiteral("ORDER BY seq DESC LIMIT ?");
    params << limitPlusOne;
    QSqlQuery q = _db.exec(sql, params);
    QList<TranscriptEntryRow> rows = readEntries(q);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// Already reads in ascending order, so here the surplus entry is the last one, unlike in
// entriesBefore.
QList<TranscriptEntryRow> ConversationStore::entriesAfter(const QString& conversationId, qint64 cursorSeq, int limitPlusOne)
{
    QSqlQuery q = _db.exec(kSelectEntry + QStringLiteral("WHERE conversation_id = ? AND dropped = 0 AND seq > ? ORDER BY seq ASC LIMIT ?"),
        { conversationId, cursorSeq, limitPlusOne });
    return readEntries(q);
}

// The cursor is only compared, not looked up, so the count also works when the entry at cursorSeq
// has been dropped.
int ConversationStore::countAfter(const QString& conversationId, qint64 cursorSeq)
{
    return _db.scalar(QStringLiteral("SELECT COUNT(*) FROM transcript_entries WHERE conversation_id = ? AND dropped = 0 AND seq > ?"),
                  { conversationId, cursorSeq })
        .toInt();
}

QList<TranscriptEntryRow> ConversationStore::allEntries(const QString& conversationId)
{
    QSqlQuery q = _db.exec(kSelectEntry + QStringLiteral("WHERE conversation_id = ? AND dropped = 0 ORDER BY seq ASC"), { conversationId });
    return readEntries(q);
}
