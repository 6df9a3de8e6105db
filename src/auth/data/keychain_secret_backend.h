#pragma once

#include "auth/data/secret_backend.h"


// The desktop's Secret Service (or the platform keychain) through QtKeychain.
// There is deliberately no insecure fallback: a failed write is reported, never
// redirected to a plain file.
//
// The keyring's calls run on a thread of their own: each of them is several D-Bus
// round trips, and on the UI thread every one of those waited for whatever the UI
// was busy with (at start-up, the first frames), which kept the app from knowing
// whether a sign-in is saved until well after its window was drawn. QtKeychain keeps
// process-wide state on the thread of its first job, so there is one such thread
// for the whole process, ended when the application is.
class KeychainSecretBackend final : public SecretBackend {
public:
    explicit KeychainSecretBackend(QString service = QStringLiteral("orvane"));

    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString value) override;
    QCoro::Task<SecretResult> remove(QString key) override;

private:
    enum class Operation { read, write, remove };
    QCoro::Task<SecretResult> _run(Operation operation, QString key, QString value);

    QString _service;
};
