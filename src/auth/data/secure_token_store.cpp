#include "auth/data/secure_token_store.h"

#include "auth/data/keychain_secret_backend.h"
#include "core/logging/debug_print.h"
#include "core/prefs/preferences_store.h"

namespace {
QString describe(const SecretResult& r)
{
    return QStringLiteral("error ") + QString::number(r.errorCode)
        + (r.errorText.isEmpty() ? QString() : QStringLiteral(": ") + r.errorText);
}
}

SecureTokenStore::SecureTokenStore(
    std::shared_ptr<PreferencesStore> prefs, std::unique_ptr<SecretBackend> backend, WarningSink warn)
    : _prefs(std::move(prefs))
    , _backend(backend ? std::move(backend) : std::make_unique<KeychainSecretBackend>())
    , _warn(warn ? std::move(warn) : WarningSink(debugPrint))
{
}

SecureTokenStore::~SecureTokenStore() = default;

QCoro::Task<std::optional<QString>> SecureTokenStore::readRefreshToken()
{
    if (_memoryOnly) {
        // A copy: co_return of a member would move the token out of it.
        const std::optional<QString> kept = _memoryOnly;
        co_return kept;
    }

    const SecretResult stored = co_await _backend->read(QString::fromLatin1(kKey));
    if (stored.ok() && !stored.value.isEmpty())
        co_return stored.value;
    if (stored.status == SecretResult::Status::failed && !_warnedRead) {
        _warnedRead = true;
        _warn(QStringLiteral("[secure-store] warning: the system keyring could not be read (") + describe(stored)
            + QStringLiteral("); no saved sign-in is restored from it."));
    }

    // Where earlier installations kept the token.
    const std::optional<QString> legacy = _prefs->getString(QString::fromLatin1(kKey));
    if (legacy && !legacy->isEmpty())
        co_return legacy;
    co_return std::nullopt;
}

QCoro::Task<void> SecureTokenStore::writeRefreshToken(QString token)
{
    const SecretResult written = co_await _backend->write(QString::fromLatin1(kKey), token);
    if (written.ok()) {
        _memoryOnly.reset();
        _warnedWrite = false;
    } else {
        _memoryOnly = token;
        if (!_warnedWrite) {
            _warnedWrite = true;
            _warn(QStringLiteral("[secure-store] warning: the system keyring could not store the sign-in (")
                + describe(written) + QStringLiteral("); it is kept for this run only and will not survive a restart."));
        }
    }
    // A clear-text copy from an earlier installation is obsolete now in any case.
    if (_prefs->contains(QString::fromLatin1(kKey)))
        _prefs->remove(QString::fromLatin1(kKey));
}

QCoro::Task<void> SecureTokenStore::clear()
{
    _memoryOnly.reset();
    if (_prefs->contains(QString::fromLatin1(kKey)))
        _prefs->remove(QString::fromLatin1(kKey));
    const SecretResult removed = co_await _backend->remove(QString::fromLatin1(kKey));
    if (removed.status == SecretResult::Status::failed)
        throw SecureStoreException(
            ("the system keyring could not remove the saved sign-in (" + describe(removed) + ")").toStdString());
}
