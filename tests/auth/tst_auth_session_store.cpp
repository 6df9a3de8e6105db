/*
 * Checks that the auto-login choice and the remembered email survive in the preferences file and
 * fall back properly when nothing is stored. Each test gets a new PreferencesStore from init(),
 * and cleanup() deletes its file, so no value passes from one test to the next.
 */
#include "auth/data/auth_session_store.h"
#include "core/prefs/preferences_store.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAuthSessionStore : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::shared_ptr<PreferencesStore> _prefs;

private slots:
    void init() { _prefs = std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini")); }
    void cleanup()
    {
        // Let go of the store first, so that it is no longer held when its file is deleted.
        _prefs.reset();
        QFile::remove(_dir.filePath("prefs.ini"));
    }

    void autoLoginDefaultsToTrue()
    {
        AuthSessionStore store(_prefs);
        QCOMPARE(store.readAutoLogin(), true);
        store.writeAutoLogin(false);
        // A second store opened on the same file. As the default is true, false can only have come
        // from disk.
        QCOMPARE(AuthSessionStore(std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini"))).readAutoLogin(), false);
        store.writeAutoLogin(true);
        QCOMPARE(store.readAutoLogin(), true);
    }

    void rememberedEmail()
    {
        AuthSessionStore store(_prefs);
        QCOMPARE(store.readRememberedEmail(), std::nullopt);
        store.writeRememberedEmail(QStringLiteral("ada@example.com"));
        QCOMPARE(store.readRememberedEmail(), std::optional<QString>("ada@example.com"));
        QCOMPARE(_prefs->getString(AuthSessionStore::kRememberedEmailKey), std::optional<QString>("ada@example.com"));

        store.writeRememberedEmail(std::nullopt);
        QVERIFY(!_prefs->contains(AuthSessionStore::kRememberedEmailKey));
        QCOMPARE(store.readRememberedEmail(), std::nullopt);

        store.writeRememberedEmail(QStringLiteral("ada@example.com"));
        // An empty text removes the key just as nullopt does. The write before it makes sure there
        // is a key to remove.
        store.writeRememberedEmail(QString());
        QVERIFY(!_prefs->contains(AuthSessionStore::kRememberedEmailKey));
    }

    // An empty text left by someone else reads as nothing remembered.
    void storedEmptyEmailReadsAsNothing()
    {
        _prefs->setString(AuthSessionStore::kRememberedEmailKey, QString());
        QCOMPARE(AuthSessionStore(_prefs).readRememberedEmail(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestAuthSessionStore)
#include "tst_auth_session_store.moc"
