#pragma once

#include "auth/data/secret_backend.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class PreferencesStore;

// The keyring refused to remove the saved token. The text holds no secret.
class SecureStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps the refresh token in the system keyring, one per server: a token is only
// ever handed out for the server that issued it. The built-in server the app starts
// on keeps the key of earlier versions, so a saved sign-in survives an update; the
// preferences file, where still older installations kept that token, is read for
// it once and cleaned at the next write or clear. When the keyring cannot take the
// token, it is held in memory for this run only: never written anywhere in clear text.
class SecureTokenStore {
public:
    static constexpr const char* kKey = "orvane.refresh_token";
    using WarningSink = std::function<void(const QString&)>;

    // backend: nothing means the system keyring; warn: where the one-line warnings go;
    // legacyServer: the server whose token lives under kKey (empty: the built-in one).
    explicit SecureTokenStore(std::shared_ptr<PreferencesStore> prefs, std::unique_ptr<SecretBackend> backend = nullptr,
        WarningSink warn = nullptr, QString legacyServer = QString());
    ~SecureTokenStore();

    // The key under which the token of `server` (a base URL) is kept.
    QString keyFor(const QString& server) const;

    QCoro::Task<std::optional<QString>> readRefreshToken(QString server);
    QCoro::Task<void> writeRefreshToken(QString server, QString token);
    // Throws SecureStoreException when the keyring keeps a token it could not remove.
    QCoro::Task<void> clear(QString server);

    // False while a token lives only in memory.
    bool isPersistent() const { return _memoryOnly.isEmpty(); }

private:
    bool _isLegacy(const QString& key) const { return key == QLatin1String(kKey); }

    std::shared_ptr<PreferencesStore> _prefs;
    std::unique_ptr<SecretBackend> _backend;
    WarningSink _warn;
    QString _legacyOrigin;
    QMap<QString, QString> _memoryOnly; // key to token
    bool _warnedWrite = false;
    bool _warnedRead = false;
};
