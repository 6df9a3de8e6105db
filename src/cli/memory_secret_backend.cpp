/*
 * Keeps secrets in a hash table that goes away with the object; no call suspends, and a missing
 * key is reported as a status, not thrown.
 */
#include "cli/memory_secret_backend.h"

QCoro::Task<SecretResult> InMemorySecretBackend::read(QString key)
{
    const auto it = _entries.constFind(key);
    if (it == _entries.constEnd())
        co_return SecretResult { SecretResult::Status::notFound, {}, 0, QStringLiteral("Entry not found") };
    const QString value = *it;
    co_return SecretResult { SecretResult::Status::ok, value, 0, {} };
}

QCoro::Task<SecretResult> InMemorySecretBackend::write(QString key, QString value)
{
    // Replaces any value already stored under the key.
    _entries.insert(key, value);
    co_return SecretResult { SecretResult::Status::ok, {}, 0, {} };
}

QCoro::Task<SecretResult> InMemorySecretBackend::remove(QString key)
{
    // Removing the same key twice gives notFound the second time.
    if (!_entries.remove(key))
        co_return SecretResult { SecretResult::Status::notFound, {}, 0, QStringLiteral("Entry not found") };
    co_return SecretResult { SecretResult::Status::ok, {}, 0, {} };
}
