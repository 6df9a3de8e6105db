/*
 * Wraps one SQLite connection, and brings its schema up to date while opening it. Statements go
 * through exec, which prepares, binds and runs them and turns failures into StoreError; scalar
 * builds on it for single values. Transaction objects group statements and undo them unless
 * committed. Queries and transactions must end before close() is called.
 */
#include "store/database.h"

#include <QSqlError>
#include <QUuid>

namespace {

// Each entry moves the schema one version forward; never edit an entry once released.
const char* const kMigrations[] = {
    R"(CREATE TABLE tenants (
        id TEXT PRIMARY KEY,
        slug TEXT NOT NULL UNIQUE,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE identities (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL REFERENCES tenants(id),
        email TEXT NOT NULL UNIQUE,
        display_name TEXT,
        role TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        last_login_at INTEGER,
        deletion_requested_at INTEGER,
        purge_at INTEGER))",
    R"(CREATE TABLE sign_ins (
        id TEXT PRIMARY KEY,
        identity_id TEXT NOT NULL REFERENCES identities(id) ON DELETE CASCADE,
        created_at INTEGER NOT NULL,
        revoked_at INTEGER))",
    R"(CREATE INDEX sign_ins_identity ON sign_ins(identity_id))",
    R"(CREATE TABLE refresh_tokens (
        token_hash TEXT PRIMARY KEY,
        sign_in_id TEXT NOT NULL REFERENCES sign_ins(id) ON DELETE CASCADE,
        issued_at INTEGER NOT NULL,
        expires_at INTEGER NOT NULL,
        rotated_at INTEGER,
        replaced_by TEXT))",
    R"(CREATE TABLE conversations (
        id TEXT PRIMARY KEY,
        identity_id TEXT NOT NULL REFERENCES identities(id) ON DELETE CASCADE,
        tenant_id TEXT NOT NULL,
        title TEXT,
        first_prompt TEXT,
        channel TEXT,
        pinned INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL,
        last_seen_at INTEGER NOT NULL,
        message_count INTEGER NOT NULL DEFAULT 0,
        deleted_at INTEGER))",
    R"(CREATE INDEX conversations_list ON conversations(identity_id, pinned, last_seen_at, id))",
    R"(CREATE TABLE transcript_entries (
        seq INTEGER PRIMARY KEY AUTOINCREMENT,
        uuid TEXT NOT NULL UNIQUE,
        conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
        parent_uuid TEXT,
        type TEXT NOT NULL,
        timestamp INTEGER NOT NULL,
        message TEXT NOT NULL,
        dropped INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX transcript_by_conversation ON transcript_entries(conversation_id, seq))",
    R"(CREATE TABLE usage_events (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        identity_id TEXT NOT NULL REFERENCES identities(id) ON DELETE CASCADE,
        at INTEGER NOT NULL,
        prompt_tokens INTEGER NOT NULL,
        completion_tokens INTEGER NOT NULL))",
    R"(CREATE INDEX usage_by_identity ON usage_events(identity_id, at))",
    R"(CREATE TABLE permission_rules (
        tenant_id TEXT NOT NULL,
        tool_name TEXT NOT NULL,
        created_by TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        PRIMARY KEY (tenant_id, tool_name)))",
    R"(CREATE TABLE wechat_links (
        identity_id TEXT PRIMARY KEY REFERENCES identities(id) ON DELETE CASCADE,
        bot_id TEXT NOT NULL,
        owner_from_user_id TEXT NOT NULL,
        allowlist TEXT NOT NULL,
        enabled INTEGER NOT NULL,
        created_at INTEGER NOT NULL))",
};

} // namespace

Database::~Database() { close(); }

void Database::open(const QString& path)
{
    // Qt keeps connections in a registry by name, so a random suffix lets several Database objects
    // exist side by side.
    _connectionName = QStringLiteral("orvane-kernel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connectionName);
    _db.setDatabaseName(path);
    if (!_db.open())
        throw StoreError("cannot open database: " + _db.lastError().text().toStdString());
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // In WAL mode this level skips a sync on each commit: a power loss may undo the latest commits
    // but does not corrupt the file.
    exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A statement that meets another connection's lock waits up to 5 seconds before it fails.
    exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    _migrate();
}

void Database::close()
{
    // An empty name means not opened or already closed, which makes a second call, such as the
    // destructor's, harmless.
    if (_connectionName.isEmpty())
        return;
    _db.close();
    // The member's handle must be released before removeDatabase, because Qt expects no remaining
    // users of the connection.
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connectionName);
    _connectionName.clear();
}

// The stored version is the number of migrations applied, and also the index of the next one to
// run. A new database starts at 0 and runs the whole array; one at version 11 starts with
// kMigrations[11].
void Database::_migrate()
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
    QVariant current = scalar(QStringLiteral("SELECT version FROM schema_version"));
    if (!current.isValid()) {
        exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"));
        current = 0;
    }
    const int have = current.toInt();
    const int want = int(std::size(kMigrations));
    // Refuses a schema with more steps than this program knows, before any other statement touches
    // it.
    if (have > want)
        throw StoreError("database was written by a newer kernel");
    for (int v = have; v < want; ++v) {
        // The schema change and its version number commit together, so a failed step is rolled
        // back and retried at the next open.
        Transaction tx(*this);
        // The SQLite driver runs one statement per call, so each array entry must hold exactly
        // one.
        exec(QString::fromUtf8(kMigrations[v]));
        exec(QStringLiteral("UPDATE schema_version SET version = ?"), { v + 1 });
        tx.commit();
    }
}

// Values bind by position to the question marks. The returned query has already run and stands
// before its first row, so callers need next() before reading.
QSqlQuery Database::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery query(_db);
    if (!query.prepare(sql))
        throw StoreError("SQL prepare failed: " + query.lastError().text().toStdString());
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        throw StoreError("SQL failed: " + query.lastError().text().toStdString());
    return query;
}

// An invalid result means no row at all. A row holding SQL NULL gives a valid but null QVariant,
// which is why existence checks use isValid().
QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

Database::Transaction::Transaction(Database& db)
    : _db(db)
{
    if (!_db._db.transaction())
        throw StoreError("cannot begin transaction");
}

// Also runs while an exception unwinds, so a rollback failure is ignored rather than thrown.
Database::Transaction::~Transaction()
{
    if (!_done)
        _db._db.rollback();
}

void Database::Transaction::commit()
{
    if (!_db._db.commit())
        throw StoreError("commit failed");
    // Set only after success, so that a failed commit is still rolled back by the destructor.
    _done = true;
}

// Only a null QString becomes SQL NULL; an empty but non-null one is stored as empty text.
// textOrEmpty reverses this, returning a null QString for NULL.
QVariant nullableText(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString textOrEmpty(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}
