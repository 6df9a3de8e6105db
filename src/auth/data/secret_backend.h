#pragma once

#include <QCoroTask>
#include <QString>

// The outcome of one operation on the operating system's secret store.
struct SecretResult {
    enum class Status { ok, notFound, failed };
    Status status = Status::failed;
    QString value;     // the secret, after a successful read; never print it
    int errorCode = 0; // the backend's own code, for diagnostics
    QString errorText; // the backend's message; holds no secret

    bool ok() const { return status == Status::ok; }
};

// Where secrets live across restarts. The product uses the system keyring; tests
// substitute their own.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    virtual QCoro::Task<SecretResult> read(QString key) = 0;
    virtual QCoro::Task<SecretResult> write(QString key, QString value) = 0;
    virtual QCoro::Task<SecretResult> remove(QString key) = 0;
};
