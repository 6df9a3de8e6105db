/*
 * Replaces the parts of the sign-in code that reach outside the process: the keyring, the clock
 * and the log. The secret backend runs as coroutines that can be failed or held part-way, the
 * timer keeps its callback until a test fires it, and LogCapture takes over the root logger's two
 * outputs while it lives. makeJwt builds tokens whose claims can be read back.
 */
#pragma once

#include "auth/application/one_shot_timer.h"
#include "auth/data/secret_backend.h"
#include "core/json/json.h"
#include "core/logging/orvane_logger.h"

#include <QByteArray>
#include <QCoroSignal>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

// Secrets in a map, with switches to make operations fail like a keyring without a
// service (code 7) and a gate that holds reads or writes until released.
class MemorySecretBackend final : public QObject, public SecretBackend {
    Q_OBJECT
public:
    QMap<QString, QString> entries;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    bool holdReads = false;
    bool holdWrites = false;
    int reads = 0;
    int writes = 0;

    QCoro::Task<SecretResult> read(QString key) override
    {
        // Counted before the gate, so a test can tell that a read has begun while it is still
        // held.
        ++reads;
        if (holdReads)
            co_await qCoro(this, &MemorySecretBackend::released);
        if (failReads)
            co_return failed();
        if (!entries.contains(key))
            co_return SecretResult { SecretResult::Status::notFound, {}, 1, QStringLiteral("Entry not found") };
        co_return SecretResult { SecretResult::Status::ok, entries.value(key), 0, {} };
    }
    QCoro::Task<SecretResult> write(QString key, QString value) override
    {
        ++writes;
        if (holdWrites)
            co_await qCoro(this, &MemorySecretBackend::released);
        // Looked at after the gate, so a switch changed while the write is held still decides its
        // result.
        if (failWrites)
            co_return failed();
        entries.insert(key, value);
        co_return SecretResult { SecretResult::Status::ok, {}, 0, {} };
    }
    QCoro::Task<SecretResult> remove(QString key) override
    {
        // Removal has neither gate nor counter, so it goes through even while a write is held.
        if (failRemoves)
            co_return failed();
        if (!entries.remove(key))
            co_return SecretResult { SecretResult::Status::notFound, {}, 1, QStringLiteral("Entry not found") };
        co_return SecretResult { SecretResult::Status::ok, {}, 0, {} };
    }

    void release()
    {
        // The gates are opened before the signal, so a call made by a resumed operation is not
        // held again.
        holdReads = false;
        holdWrites = false;
        emit released();
    }

signals:
    void released();

private:
    static SecretResult failed() { return { SecretResult::Status::failed, {}, 7, QStringLiteral("no keyring service") }; }
};

// Records every delay it is started with; fire() runs the pending shot at once.
class FakeTimer final : public OneShotTimer {
public:
    std::vector<std::chrono::milliseconds> starts;
    int cancels = 0;

    void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
    {
        starts.push_back(delay);
        // A second start replaces the waiting callback; the earlier one is dropped without being
        // run.
        _pending = std::move(onTimeout);
    }
    void cancel() override
    {
        ++cancels;
        _pending = nullptr;
    }
    bool isActive() const override { return static_cast<bool>(_pending); }
    // A result of -1 ms tells that start() has not been called yet.
    std::chrono::milliseconds lastDelay() const { return starts.empty() ? std::chrono::milliseconds(-1) : starts.back(); }

    void fire()
    {
        // The callback is taken out first because it may call start() itself; clearing _pending
        // afterwards would lose the new shot.
        auto shot = std::move(_pending);
        _pending = nullptr;
        if (shot)
            shot();
    }

private:
    std::function<void()> _pending;
};

// Captures what the root logger writes, for the lifetime of the object.
class LogCapture {
public:
    QStringList channel; // "<severity> <line>"
    QStringList stderrLines;

    LogCapture()
    {
        OrvaneLogger::root().setSink([this](int severity, const QString&, const QString& line) {
            channel << QString::number(severity) + QLatin1Char(' ') + line;
        });
        OrvaneLogger::root().setErrorStream([this](const QString& text) { stderrLines << text; });
    }
    ~LogCapture()
    {
        // The two callbacks hold this, so they must be gone before the object is; the deleted copy
        // operations keep a single owner.
        OrvaneLogger::root().setSink(nullptr);
        OrvaneLogger::root().setErrorStream(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList all() const { return channel + stderrLines; }
};

// A three-part token whose middle part carries the given claims.
inline QString makeJwt(const Json& claims)
{
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray payload = QByteArray::fromStdString(claims.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(header + '.' + payload + ".c2lnbmF0dXJl");
}
