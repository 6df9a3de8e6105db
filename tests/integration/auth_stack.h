#pragma once

#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "auth/auth_test_support.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/prefs/preferences_store.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <memory>

// The client's real sign-in stack pointed at a kernel: HTTP client, auth API,
// session and token stores (secrets in memory), and the controller. The refresh
// timer is a fake so that refreshes happen only when a test or a 401 asks.
class AuthStack {
public:
    // builtInServer: the server whose token keeps the plain key; empty: this one.
    AuthStack(const QString& baseUrl, const QString& prefsPath, MemorySecretBackend* secrets = new MemorySecretBackend,
        const QString& builtInServer = QString())
        : prefs(std::make_shared<PreferencesStore>(prefsPath))
        , http(KernelApiConfig(baseUrl), [] { return std::optional<QString>(); })
        , api(http)
        , session(prefs)
        , secrets(secrets)
        , tokens(prefs, std::unique_ptr<SecretBackend>(secrets), [this](const QString& line) { warnings << line; },
              builtInServer.isEmpty() ? baseUrl : builtInServer)
        , timer(new FakeTimer)
        , controller(api, KernelApiConfig(baseUrl), http, session, tokens, nullptr, std::unique_ptr<OneShotTimer>(timer))
    {
    }

    std::shared_ptr<PreferencesStore> prefs;
    KernelApiHttpClient http;
    AuthApi api;
    AuthSessionStore session;
    MemorySecretBackend* secrets;
    QStringList warnings;
    SecureTokenStore tokens;
    FakeTimer* timer;
    AuthController controller;

    std::optional<QString> storedRefreshToken() const
    {
        if (!secrets->entries.contains(QLatin1String(SecureTokenStore::kKey)))
            return std::nullopt;
        return secrets->entries.value(QLatin1String(SecureTokenStore::kKey));
    }

    // Starts the controller and waits until its start-up restore has settled.
    bool startAndSettle(int timeoutMs = 10000)
    {
        controller.onStart();
        return QTest::qWaitFor([this] { return !controller.booting(); }, timeoutMs);
    }
};

inline QString uniqueEmail(const QString& who = QStringLiteral("ada"))
{
    return who + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral("@example.com");
}
