/*
 * Runs SecureTokenStore against a real keyring and checks that tokens last across stores, stay
 * apart per server and are not left in clear on disk. The stores of one test share _prefs and
 * _warnings, and a second makeStore() plays the part of an app restart. The keyring outlives each
 * test, so cleanup() has to empty it, and it also fails a test that caused a warning.
 */
#include "auth/data/secure_token_store.h"
#include "core/kernel_api/build_servers.h"
#include "core/prefs/preferences_store.h"
#include "support/wait_for.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// Runs inside its own D-Bus session with an unlocked Secret Service keyring.
// The built-in server: its token keeps the key of earlier versions.
const QString kServer = buildServers::secondServerBaseUrl();

class TestSecureTokenStore : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::shared_ptr<PreferencesStore> _prefs;
    QStringList _warnings;

    std::unique_ptr<SecureTokenStore> makeStore()
    {
        // The callback captures this, so a store must not outlive the test object.
        return std::make_unique<SecureTokenStore>(_prefs, nullptr, [this](const QString& line) { _warnings << line; });
    }

    // Whether any file under the folder holds the text in clear.
    static QString plainCopyOf(const QString& text, const QString& folder)
    {
        // Without the Hidden flag the iterator would pass over dot files and dot folders, where
        // settings and data under the home folder usually sit.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Returns the path, not just a yes, so a failed comparison with the empty string names
            // the file. Files that cannot be opened are passed over.
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                return file.fileName();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // A failure here stops the run before the first test, so a missing session bus gives this
        // one hint instead of many keyring errors.
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run inside scripts/with-keyring");
    }

    void init()
    {
        _prefs = std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini"));
        _warnings.clear();
    }

    void cleanup()
    {
        // Clear before looking at the warnings, so that one raised by the clearing counts too.
        waitForTask(makeStore()->clear(kServer));
        QVERIFY2(_warnings.isEmpty(), qPrintable(_warnings.join('\n')));
    }

    void writeReadReplaceClear()
    {
        auto store = makeStore();
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::nullopt);
        waitForTask(store->writeRefreshToken(kServer, "rt-one-5f2c"));
        QVERIFY(store->isPersistent());
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-one-5f2c"));
        waitForTask(store->writeRefreshToken(kServer, "rt-two-9a1e"));
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-two-9a1e"));
        waitForTask(store->clear(kServer));
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::nullopt);
        // Clearing again, with nothing stored, is fine.
        waitForTask(store->clear(kServer));
    }

    void survivesRestartWithoutPlainCopy()
    {
        const QString token = QStringLiteral("rt-durable-7c44b1");
        waitForTask(makeStore()->writeRefreshToken(kServer, token));
        // The store that wrote is gone by now and this one has no copy in memory, so the token
        // must come from the keyring.
        QCOMPARE(waitForTask(makeStore()->readRefreshToken(kServer)), std::optional<QString>(token));
        QVERIFY(!_prefs->contains(SecureTokenStore::kKey));
        QCOMPARE(plainCopyOf(token, _dir.path()), QString());
        // Looks beyond the test's own folder. Each file is read whole, so the time grows with the
        // size of the home folder.
        QCOMPARE(plainCopyOf(token, QDir::homePath()), QString());
    }

    void legacyTokenIsReadThenMigrated_data()
    {
        QTest::addColumn<bool>("byWrite");
        QTest::newRow("next write") << true;
        QTest::newRow("clear") << false;
    }
    void legacyTokenIsReadThenMigrated()
    {
        QFETCH(bool, byWrite);
        // Planted straight in the preferences, since the store itself does not write there.
        _prefs->setString(SecureTokenStore::kKey, QStringLiteral("rt-legacy"));
        auto store = makeStore();
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-legacy"));
        if (byWrite) {
            waitForTask(store->writeRefreshToken(kServer, "rt-rotated"));
            QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-rotated"));
        } else {
            waitForTask(store->clear(kServer));
            QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::nullopt);
        }
        // Writing and clearing must both remove the old plain copy. After a clear that left it,
        // the next read would find the token again.
        QVERIFY(!_prefs->contains(SecureTokenStore::kKey));
        QCOMPARE(plainCopyOf("rt-legacy", _dir.path()), QString());
    }
    // Each server's token under its own key; the built-in server keeps the old key and
    // is the only one that reads the copy of earlier installations.
    void tokensAreKeptPerServer()
    {
        const QString first = QStringLiteral("http://127.0.0.1:18787");
        const QString second = QStringLiteral("http://127.0.0.1:18788");
        _prefs->setString(SecureTokenStore::kKey, QStringLiteral("rt-legacy"));
        auto store = makeStore();
        QCOMPARE(store->keyFor(kServer), QString::fromLatin1(SecureTokenStore::kKey));
        // The key follows the server's origin, so case and a closing slash make no difference and
        // both spellings reach one token.
        QCOMPARE(store->keyFor(QStringLiteral("HTTP://127.0.0.1:18787/")), store->keyFor(first));
        QVERIFY(store->keyFor(first) != store->keyFor(second));

        // The old copy exists at this point, but it belongs to the built-in server and must not be
        // handed to another one.
        QCOMPARE(waitForTask(store->readRefreshToken(first)), std::nullopt);
        waitForTask(store->writeRefreshToken(first, "rt-first"));
        waitForTask(store->writeRefreshToken(second, "rt-second"));
        QCOMPARE(waitForTask(makeStore()->readRefreshToken(first)), std::optional<QString>("rt-first"));
        QCOMPARE(waitForTask(makeStore()->readRefreshToken(second)), std::optional<QString>("rt-second"));
        QCOMPARE(waitForTask(store->readRefreshToken(kServer)), std::optional<QString>("rt-legacy"));

        waitForTask(store->clear(first));
        QCOMPARE(waitForTask(store->readRefreshToken(first)), std::nullopt);
        QCOMPARE(waitForTask(store->readRefreshToken(second)), std::optional<QString>("rt-second"));
        // Clearing another server leaves the old copy alone, and so did the read above: reading
        // does not migrate.
        QVERIFY(_prefs->contains(SecureTokenStore::kKey));
        // cleanup() clears only kServer, so this test has to remove its own entry from the
        // keyring.
        waitForTask(store->clear(second));
    }
};

QTEST_GUILESS_MAIN(TestSecureTokenStore)
#include "tst_secure_token_store.moc"
