#pragma once

#include "auth/data/secret_backend.h"

// The desktop's Secret Service (or the platform keychain) through QtKeychain.
// There is deliberately no insecure fallback: a failed write is reported, never
// redirected to a plain file.
class KeychainSecretBackend final : public SecretBackend {
public:
    explicit KeychainSecretBackend(QString service = QStringLiteral("orvane"));

    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString value) override;
    QCoro::Task<SecretResult> remove(QString key) override;

private:
    QString _service;
};
