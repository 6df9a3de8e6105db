/*
 * Stores one refresh token per server under a key made from the server's origin, and looks in up
 * to three places: the in-memory map, the secret backend and, for the legacy key, the preferences.
 * A failed backend write puts the token in the map, where later reads find it first; a successful
 * write or a clear takes it out again. Failed reads and writes become warnings, while a failed
 * removal throws.
 */
#include "auth/data/secure_token_store.h"

#include "auth/data/keychain_secret_backend.h"
#include "auth/domain/server_origin.h"
#include "core/kernel_api/build_servers.h"
#include "core/logging/debug_print.h"
#include "core/prefs/preferences_store.h"

namespace {
// Code 4 with the text "locked" gives "error 4: locked", and without a text "error 4". The value
// is left out because the result goes into warnings and exceptions.
QString describe(const SecretResult& r)
{
    return QStringLiteral("error ") + QString::number(r.errorCode)
        + (r.errorText.isEmpty() ? QString() : QStringLiteral(": ") + r.errorText);
}
}

SecureTokenStore::SecureTokenStore(
    std::shared_ptr<PreferencesStore> prefs, std::unique_ptr<SecretBackend> backend, WarningSink warn, QString legacyServer)
    : _prefs(std::move(prefs))
    , _backend(backend ? std::move(backend) : std::make_unique<KeychainSecretBackend>())
    , _warn(warn ? std::move(warn) : WarningSink(debugPrint))
    , _legacyOrigin(serverOrigin(legacyServer.isEmpty() ? buildServers::secondServerBaseUrl() : legacyServer))
{
}

SecureTokenStore::~SecureTokenStore() = default;

QString SecureTokenStore::keyFor(const QString& server) const
{
    const QString origin = serverOrigin(server);
    // An unusable legacy URL leaves _legacyOrigin empty; without the first test, each unusable
    // server URL would match it and share the plain key.
    if (!_legacyOrigin.isEmpty() && origin == _legacyOrigin)
        return QString::fromLatin1(kKey);
    // An unusable URL gets a key of its own that no real server shares.
    return QString::fromLatin1(kKey) + QLatin1Char('@') + (origin.isEmpty() ? QStringLiteral("invalid:") + server : origin);
}

QCoro::Task<std::optional<QString>> SecureTokenStore::readRefreshToken(QString server)
{
    const QString key = keyFor(server);
    // A token held here means the backend refused it, so the backend may still have an older one;
    // memory must win.
    if (const auto kept = _memoryOnly.constFind(key); kept != _memoryOnly.constEnd()) {
        const QString token = *kept;
        co_return token;
    }

    const SecretResult stored = co_await _backend->read(key);
    if (stored.ok() && !stored.value.isEmpty())
        co_return stored.value;
    // notFound is normal and stays silent. The flag is not reset, so one store object gives at
    // most one read warning.
    if (stored.status == SecretResult::Status::failed && !_warnedRead) {
        _warnedRead = true;
        _warn(QStringLiteral("[secure-store] warning: the system keyring could not be read (") + describe(stored)
            + QStringLiteral("); no saved sign-in is restored from it."));
    }

    // Where earlier installations kept the built-in server's token.
    if (_isLegacy(key)) {
        const std::optional<QString> legacy = _prefs->getString(key);
        if (legacy && !legacy->isEmpty())
            co_return legacy;
    }
    co_return std::nullopt;
}

QCoro::Task<void> SecureTokenStore::writeRefreshToken(QString server, QString token)
{
    const QString key = keyFor(server);
    const SecretResult written = co_await _backend->write(key, token);
    if (written.ok()) {
        _memoryOnly.remove(key);
        // A success re-arms the warning, so a later failure is reported again.
        _warnedWrite = false;
    } else {
        _memoryOnly.insert(key, token);
        if (!_warnedWrite) {
            _warnedWrite = true;
            _warn(QStringLiteral("[secure-store] warning: the system keyring could not store the sign-in (")
                + describe(written) + QStringLiteral("); it is kept for this run only and will not survive a restart."));
        }
    }
    // A clear-text copy from an earlier installation is obsolete now in any case.
    if (_isLegacy(key) && _prefs->contains(key))
        _prefs->remove(key);
}

QCoro::Task<void> SecureTokenStore::clear(QString server)
{
    const QString key = keyFor(server);
    // The local copies go before the backend call, so they are gone even when the removal below
    // fails and throws.
    _memoryOnly.remove(key);
    if (_isLegacy(key) && _prefs->contains(key))
        _prefs->remove(key);
    const SecretResult removed = co_await _backend->remove(key);
    if (removed.status == SecretResult::Status::failed)
        throw SecureStoreException(
            ("the system keyring could not remove the saved sign-in (" + describe(removed) + ")").toStdString());
}
