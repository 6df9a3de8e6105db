/*
 * Runs SecureTokenStore where no keyring can be reached, so tokens live only in the memory of one
 * store object. The first tests drive the store directly. The last one puts it under a real
 * AuthController that talks to a local HTTP server, so that login and refresh both go through the
 * memory copy. initTestCase() must change the environment before the first store is used, because
 * D-Bus finds its session bus through it.
 */
#include "auth/application/auth_controller.h"
#include "auth/data/auth_api.h"
#include "auth/data/auth_session_store.h"
#include "auth/data/secure_token_store.h"
#include "auth_test_support.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/kernel_api/build_servers.h"
#include "core/prefs/preferences_store.h"
#include "support/mini_http_server.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using Reply = MiniHttpServer::Reply;
using Request = MiniHttpServer::Request;

// No session bus at all: the keyring cannot be reached. The sign-in must still work
// for this run, nothing may be written in clear, and one line must say so.
// The built-in server: its token keeps the key of earlier versions.
const QString kServer = buildServers::secondServerBaseUrl();

class TestSecureTokenStoreNoService : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QTemporaryDir _runtime;
    std::shared_ptr<PreferencesStore> _prefs;
    QStringList _warnings;

    std::unique_ptr<SecureTokenStore> makeStore()
    {
        return std::make_unique<SecureTokenStore>(_prefs, nullptr, [this](const QString& line) { _warnings << line; });
    }

    QByteArray prefsFile() const
    {
        // A file that does not exist reads as empty, so the checks that a token is absent also
        // hold when nothing was ever written.
        QFile file(_prefs->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Nowhere to find or start a session bus.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // D-Bus can find or launch a session bus through the X display, so removing the address
        // alone is not enough.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        // Without an address, D-Bus clients also try a socket named "bus" in this folder. An empty
        // folder of the test's own has none.
        qputenv("XDG_RUNTIME_DIR", _runtime.path().toUtf8());
    }

    void init()
    {
        // Removed before the store is opened, so that it cannot load values of the test before.
        QFile::remove(_dir.filePath("prefs.ini"));
        _prefs = std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini"));
        _warnings.clear();
    }

    void failedWriteKeepsTokenForThisRunOnly()
    {
        auto store = makeStore();
        QElapsedTimer clock;
        clock.start();
        // The wait is allowed 10000 ms, more than the 5000 checked next, so a slow failure is
        // reported by the check and its message.
        waitForTask(store->writeRefreshToken(kServer, "rt-volatile-31d8"), 10000);
        QVERIFY2(clock.elapsed() < 5000, "the keyring must fail fast, not hang");
        QVERIFY(!store->isPersistent());
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-volatile-31d8"));

        waitForTask(store->writeRefreshToken(kServer, "rt-volatile-77aa"));
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-volatile-77aa"));

        // Two writes have failed by now, but the warning comes once per store, not once per write.
        QCOMPARE(_warnings.size(), 1);
        QVERIFY(_warnings[0].contains("will not survive a restart"));
        // "rt-volatile" begins both tokens, so one search covers the two.
        QVERIFY(!_warnings[0].contains("rt-volatile"));
        QVERIFY(!prefsFile().contains("rt-volatile"));

        // A restart finds nothing.
        QCOMPARE(waitForTask(makeStore()->readRefreshToken(kServer)), std::nullopt);
    }

    void legacyTokenIsStillFoundAndReplaced()
    {
        _prefs->setString(SecureTokenStore::kKey, QStringLiteral("rt-legacy"));
        auto store = makeStore();
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-legacy"));
        waitForTask(store->writeRefreshToken(kServer, "rt-rotated"));
        // The old copy goes although the keyring refused the new token. If it stayed, a restart
        // would bring back a token that has already been replaced.
        QVERIFY(!_prefs->contains(SecureTokenStore::kKey));
        QVERIFY(!prefsFile().contains("rt-"));
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-rotated"));
    }

    void clearForgetsTheMemoryCopyAndReportsTheKeyring()
    {
        auto store = makeStore();
        waitForTask(store->writeRefreshToken(kServer, "rt-volatile-c1"));
        try {
            waitForTask(store->clear(kServer));
            // QFAIL leaves the function, so the read after the block runs only when clear() has
            // thrown.
            QFAIL("expected the keyring failure to be reported");
        } catch (const SecureStoreException& e) {
            QVERIFY(!QString::fromUtf8(e.what()).contains("rt-volatile"));
        }
        // The failure concerns the keyring alone: the memory copy must be gone even though clear()
        // threw.
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::nullopt);
    }

    void signInWorksForThisRun()
    {
        LogCapture log;
        // Counts the answers and is captured by reference, like secrets. Both are declared before
        // the server, so they outlive its handler.
        int issued = 0;
        QStringList secrets;
        MiniHttpServer server([&](const Request& r) {
            // The counter goes up here, before the refresh token is built from it: the login
            // answer carries rt-run-1 and the refresh answer rt-run-2. It also makes each access
            // token different.
            const QString access = makeJwt(Json { { "sub", "u1" }, { "tid", "t1" }, { "role", "user" }, { "n", ++issued } });
            const QString refresh = QStringLiteral("rt-run-") + QString::number(issued);
            secrets << access << refresh;
            Json body { { "access_token", toStd(access) }, { "refresh_token", toStd(refresh) }, { "expires_in", 3600 } };
            if (r.path == "/v1/auth/login")
                body["identity"] = Json { { "id", "u1" }, { "email", "a@b.c" }, { "role", "user" }, { "tenant_id", "t1" } };
            return Reply { 200, QByteArray::fromStdString(body.dump()), "application/json", false, {} };
        });
        KernelApiHttpClient http(KernelApiConfig(server.baseUrl()), [] { return std::optional<QString>(); });
        AuthApi api(http);
        AuthSessionStore session(_prefs);
        auto tokens = makeStore();
        // Declared after the objects it is given, so it is destroyed before them.
        AuthController controller(api, KernelApiConfig(server.baseUrl()), http, session, *tokens, nullptr,
            std::make_unique<FakeTimer>());

        QVERIFY(waitForTask(controller.login("a@b.c", "pw", true)));
        QCOMPARE(controller.stateKind(), AuthStateKind::signedIn);
        // The refresh uses the token kept in memory.
        QVERIFY(std::holds_alternative<RefreshOk>(waitForTask(controller.refreshAccessToken())));
        // The exact body shows that the refresh sent the token issued at login, which exists
        // nowhere but in memory.
        QCOMPARE(server.requests().last().body, QByteArray(R"({"refresh_token":"rt-run-1"})"));
        QCOMPARE(controller.stateKind(), AuthStateKind::signedIn);

        // Still one line after both the login and the refresh.
        QCOMPARE(_warnings.size(), 1);
        const QByteArray onDisk = prefsFile();
        // Both tokens of each answer are looked for in the preferences file, the captured log and
        // the warnings.
        for (const QString& s : std::as_const(secrets)) {
            QVERIFY(!onDisk.contains(s.toUtf8()));
            for (const QString& line : log.all() + _warnings)
                QVERIFY(!line.contains(s));
        }
    }
};

QTEST_GUILESS_MAIN(TestSecureTokenStoreNoService)
#include "tst_secure_token_store_no_service.moc"
