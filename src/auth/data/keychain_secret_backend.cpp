/*
 * Turns each read, write or remove of a secret into a QtKeychain job on one shared worker thread
 * and brings the outcome back to the awaiting coroutine. _run posts a closure to an object living
 * on that thread and awaits a future; the job's finished handler fills it through a shared Answer.
 * If the job or the closure is destroyed first, the last reference to the Answer goes with it and
 * its destructor reports a failure, so the await still ends. The thread starts at the first call
 * and is stopped by a routine that runs as the application object is destroyed.
 */
#include "auth/data/keychain_secret_backend.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace {

// Every error but a missing entry becomes failed; the original code and text are kept, so
// different causes can still be told apart.
SecretResult resultOf(const QKeychain::Job& job)
{
    SecretResult result;
    switch (job.error()) {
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
    result.errorCode = static_cast<int>(job.error());
    result.errorText = job.errorString();
    return result;
}

// One call's answer. A call that never got to finish (the thread ended first)
// still answers: as a failure.
class Answer {
public:
    Answer() { _promise.start(); }
    ~Answer()
    {
        if (_answered)
            return;
        SecretResult stopped;
        stopped.errorText = QStringLiteral("the keyring's thread stopped before it answered");
        give(stopped);
    }
    QFuture<SecretResult> future() { return _promise.future(); }
    void give(const SecretResult& result)
    {
        // Set first so that the destructor does not answer a second time.
        _answered = true;
        _promise.addResult(result);
        _promise.finish();
    }

private:
    QPromise<SecretResult> _promise;
    bool _answered = false;
};

// The keyring's thread and the object there that owns the jobs.
struct KeyringThread {
    QThread thread;
    QObject* context = nullptr;
};
// Has no lock, so calls into the backend must all come from one thread.
KeyringThread* keyringThread = nullptr;

void stopKeyringThread()
{
    if (!keyringThread)
        return;
    keyringThread->thread.quit();
    // Deleting the context from this thread is only allowed once its own thread no longer runs.
    keyringThread->thread.wait();
    // The thread has ended: its objects (jobs still in flight) go from here, and
    // their calls answer as failures.
    delete keyringThread->context;
    delete keyringThread;
    keyringThread = nullptr;
}

// Made at the first call, from the UI thread; nothing while no application runs.
QObject* keyringContext()
{
    if (!keyringThread && QCoreApplication::instance()) {
        keyringThread = new KeyringThread;
        keyringThread->thread.setObjectName(QStringLiteral("orvane-keyring"));
        keyringThread->context = new QObject;
        // Calls posted before the thread's event loop runs wait in its queue.
        keyringThread->context->moveToThread(&keyringThread->thread);
        keyringThread->thread.start();
        qAddPostRoutine(stopKeyringThread);
    }
    return keyringThread ? keyringThread->context : nullptr;
}

} // namespace

KeychainSecretBackend::KeychainSecretBackend(QString service)
    : _service(std::move(service))
{
}

QCoro::Task<SecretResult> KeychainSecretBackend::read(QString key)
{
    co_return co_await _run(Operation::read, std::move(key), QString());
}

QCoro::Task<SecretResult> KeychainSecretBackend::write(QString key, QString value)
{
    co_return co_await _run(Operation::write, std::move(key), std::move(value));
}

QCoro::Task<SecretResult> KeychainSecretBackend::remove(QString key)
{
    co_return co_await _run(Operation::remove, std::move(key), QString());
}

QCoro::Task<SecretResult> KeychainSecretBackend::_run(Operation operation, QString key, QString value)
{
    auto answer = std::make_shared<Answer>();
    QFuture<SecretResult> future = answer->future();
    QObject* context = keyringContext();
    // A copy, so that the closure does not reach into this object from the other thread.
    const QString service = _service;
    const bool posted = context && QMetaObject::invokeMethod(context, [context, operation, service, key, value, answer] {
        QKeychain::Job* job = nullptr;
        switch (operation) {
        case Operation::read:
            job = new QKeychain::ReadPasswordJob(service, context);
            break;
        case Operation::write: {
            auto* write = new QKeychain::WritePasswordJob(service, context);
            write->setTextData(value);
            job = write;
            break;
        }
        case Operation::remove:
            job = new QKeychain::DeletePasswordJob(service, context);
            break;
        }
        job->setAutoDelete(false);
        job->setKey(key);
        // The job owns this connection: deleting the job also drops the handler's reference to the
        // answer.
        QObject::connect(job, &QKeychain::Job::finished, job, [job, operation, answer] {
            SecretResult result = resultOf(*job);
            // The cast holds because a read always created a ReadPasswordJob above.
            if (result.ok() && operation == Operation::read)
                result.value = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
            answer->give(result);
            // Deferred, since the job is still emitting its signal here.
            job->deleteLater();
        });
        job->start();
    }, Qt::QueuedConnection);
    if (!posted) {
        SecretResult failed;
        failed.errorText = QStringLiteral("the keyring's thread is not running");
        co_return failed;
    }
    // Kept, this reference would live on in the suspended coroutine, and a destroyed job would
    // leave the await hanging.
    answer.reset(); // the thread's copy answers, or its destruction does
    co_return co_await future;
}
