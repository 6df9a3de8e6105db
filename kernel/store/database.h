#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// A failed SQL statement. Its text never contains bound values.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kernel's SQLite database. Every statement binds its parameters.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when needed) the file and brings the schema up to date.
    void open(const QString& path);
    void close();

    // Prepares, binds the values in order and executes; throws StoreError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Rolls back at the end of the scope unless commit() was called.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();

    private:
        Database& _db;
        bool _done = false;
    };

private:
    void _migrate();

    QString _connectionName;
    QSqlDatabase _db;
};

// Nullable helpers for optional texts and epoch milliseconds stored as NULL.
QVariant nullableText(const QString& text);
QString textOrEmpty(const QVariant& v);
