/*
 * Runs each keychain operation as its own QtKeychain job and reports the outcome as a SecretResult
 * instead of throwing on a job error. The calling coroutine owns the job, so it stays alive while
 * runJob waits and its data can still be read afterwards.
 */
#include "auth/data/keychain_secret_backend.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// The coroutine can resume from inside the job's own finished signal; deleting the sender there at
// once would be unsafe, so deletion waits for the event loop.
struct LaterDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <class J>
using JobPtr = std::unique_ptr<J, LaterDeleter>;

template <class J>
JobPtr<J> makeJob(const QString& service, const QString& key)
{
    JobPtr<J> job(new J(service));
    // Jobs delete themselves after finishing by default, which would clash with JobPtr's ownership
    // and the reads after the wait.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for its finished signal without blocking the event loop.
QCoro::Task<SecretResult> runJob(QKeychain::Job* job)
{
    // Listen before starting, so a job that finishes at once is not missed.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);

    SecretResult result;
    switch (job->error()) {
    case QKeychain::NoError:
        result.status = SecretResult::Status::ok;
        break;
    case QKeychain::EntryNotFound: // also what a locked keyring looks like
        result.status = SecretResult::Status::notFound;
        break;
    default:
        result.status = SecretResult::Status::failed;
        break;
    }
    // Many errors share the failed status; the raw code and text keep them apart.
    result.errorCode = static_cast<int>(job->error());
    result.errorText = job->errorString();
    co_return result;
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(QString service)
    : _service(std::move(service))
{
}

QCoro::Task<SecretResult> KeychainSecretBackend::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    SecretResult result = co_await runJob(job.get());
    // The value is filled only on success, so callers must check the status first.
    if (result.ok())
        result.value = job->textData();
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretBackend::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    co_return co_await runJob(job.get());
}

QCoro::Task<SecretResult> KeychainSecretBackend::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    // Removing a missing entry can come back as notFound, not ok.
    co_return co_await runJob(job.get());
}
