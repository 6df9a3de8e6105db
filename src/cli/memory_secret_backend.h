#pragma once

#include "auth/data/secret_backend.h"

#include <QHash>

// Keeps secrets in this process only. The command-line client must not leave a
// refresh token in the user's keyring, so its token store writes here.
class InMemorySecretBackend final : public SecretBackend {
public:
    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString value) override;
    QCoro::Task<SecretResult> remove(QString key) override;

private:
    QHash<QString, QString> _entries;
};
