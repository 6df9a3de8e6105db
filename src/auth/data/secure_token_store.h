#pragma once

#include "auth/data/secret_backend.h"

#include <QCoroTask>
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

// Keeps the refresh token in the system keyring. Earlier installations kept it in
// the preferences file; that copy is still read once and removed at the next write
// or clear. When the keyring cannot take the token, it is held in memory for this
// run only: never written anywhere in clear text.
class SecureTokenStore {
public:
    static constexpr const char* kKey = "orvane.refresh_token";
    using WarningSink = std::function<void(const QString&)>;

    // backend: nothing means the system keyring; warn: where the one-line warnings go.
    explicit SecureTokenStore(std::shared_ptr<PreferencesStore> prefs, std::unique_ptr<SecretBackend> backend = nullptr,
        WarningSink warn = nullptr);
    ~SecureTokenStore();

    QCoro::Task<std::optional<QString>> readRefreshToken();
    QCoro::Task<void> writeRefreshToken(QString token);
    // Throws SecureStoreException when the keyring keeps a token it could not remove.
    QCoro::Task<void> clear();

    // False while the current token lives only in memory.
    bool isPersistent() const { return !_memoryOnly.has_value(); }

private:
    std::shared_ptr<PreferencesStore> _prefs;
    std::unique_ptr<SecretBackend> _backend;
    WarningSink _warn;
    std::optional<QString> _memoryOnly;
    bool _warnedWrite = false;
    bool _warnedRead = false;
};
