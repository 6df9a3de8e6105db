/*
 * Checks that theme and language choices survive storage, and how a language is picked for replies
 * and for texts. Tests that need preferences get a store on a file of their own, put a value in
 * where the case calls for it, and then build the controller on that store. Loading is a separate
 * step from construction, so a stored value counts only after onStart or load.
 */
#include "core/prefs/preferences_store.h"
#include "l10n/app_localizations.h"
#include "shell/application/locale_controller.h"
#include "shell/application/theme_controller.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestThemeLocale : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Raised before each use, so the stores are t1.ini, t2.ini and so on, and no data row sees
    // what an earlier one wrote.
    int _n = 0;

    std::shared_ptr<PreferencesStore> freshPrefs() { return std::make_shared<PreferencesStore>(_dir.filePath(QString("t%1.ini").arg(++_n))); }

private slots:
    void themeLoads_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<int>("mode");
        QTest::newRow("first start is dark") << "" << int(AppThemeMode::dark);
        QTest::newRow("unknown name is dark") << "sepia" << int(AppThemeMode::dark);
        QTest::newRow("light") << "light" << int(AppThemeMode::light);
        QTest::newRow("system") << "system" << int(AppThemeMode::system);
    }
    void themeLoads()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        auto prefs = freshPrefs();
        // An empty column means that the key is not written at all, which is the state at a first
        // start.
        if (!stored.isEmpty())
            prefs->setString(ThemeController::kKey, stored);
        ThemeController theme(prefs);
        // Still dark even when "light" is stored, because the constructor does not apply the
        // stored value.
        QCOMPARE(theme.mode(), AppThemeMode::dark);
        theme.onStart();
        QCOMPARE(int(theme.mode()), mode);
    }

    void themeSetPublishesThenStores()
    {
        auto prefs = freshPrefs();
        ThemeController theme(prefs);
        QSignalSpy spy(&theme, &ThemeController::modeChanged);
        theme.set(AppThemeMode::light);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(theme.materialMode(), 0);
        QCOMPARE(prefs->getString(ThemeController::kKey).value(), QStringLiteral("light"));
        QCOMPARE(ThemeController::displayLabel(AppThemeMode::system, true), QStringLiteral("跟随系统"));
    }

    void localeLoadsAndStores_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("effective");
        QTest::newRow("absent") << "" << int(AppLocale::system) << "";
        QTest::newRow("zh") << "zh" << int(AppLocale::chinese) << "zh";
        QTest::newRow("en") << "en" << int(AppLocale::english) << "en";
        // An unsupported code counts as no choice: the app follows the system and the effective
        // text is empty.
        QTest::newRow("garbage") << "fr" << int(AppLocale::system) << "";
    }
    void localeLoadsAndStores()
    {
        QFETCH(QString, stored);
        QFETCH(int, choice);
        QFETCH(QString, effective);
        auto prefs = freshPrefs();
        if (!stored.isEmpty())
            prefs->setString(LocaleController::kKey, stored);
        LocaleController locale(prefs);
        locale.load();
        QCOMPARE(int(locale.choice()), choice);
        QCOMPARE(locale.effectiveLocaleText(), effective);
        locale.set(AppLocale::chinese);
        QCOMPARE(prefs->getString(LocaleController::kKey).value(), QStringLiteral("zh"));
        locale.set(AppLocale::system);
        // Going back to the system language writes the word "system" over "zh" and does not remove
        // the key.
        QCOMPARE(prefs->getString(LocaleController::kKey).value(), QStringLiteral("system"));
    }

    void replyLanguage_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chosen wins") << int(AppLocale::chinese) << "en_US" << "zh";
        QTest::newRow("device zh") << int(AppLocale::system) << "zh_TW" << "zh";
        // Without a choice of the user's the device decides, but only between two languages: zh_TW
        // gives zh, and fr_FR gives en.
        QTest::newRow("device fr") << int(AppLocale::system) << "fr_FR" << "en";
    }
    void replyLanguage()
    {
        QFETCH(int, choice);
        QFETCH(QString, device);
        QFETCH(QString, expected);
        LocaleController locale(freshPrefs());
        locale.set(AppLocale(choice));
        // The leading colons are needed, since this test function has the same name and would hide
        // the free function.
        QCOMPARE(::replyLanguage(locale, device).value(), expected);
    }

    void lookupLocalizations()
    {
        // Script and region do not matter, and both underscore and hyphen work as separators.
        QVERIFY(AppLocalizations::lookupAppLocalizations("zh_Hant_TW").isZh());
        QVERIFY(AppLocalizations::lookupAppLocalizations("zh-CN").isZh());
        QVERIFY(!AppLocalizations::lookupAppLocalizations("en_GB").isZh());
        QVERIFY(!AppLocalizations::isSupported("fr"));
        // There is no silent fallback to English here, so a caller with an arbitrary code has to
        // ask isSupported first.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppLocalizations::lookupAppLocalizations("fr"));
        const auto& zh = AppLocalizations::chinese();
        // The Chinese text puts the error in full-width brackets, the English one in plain ones
        // after a space.
        QCOMPARE(zh.chatScheduledTaskFiredError("T", "E"), QStringLiteral("提醒执行失败：T（E）"));
        QCOMPARE(AppLocalizations::english().chatScheduledTaskFiredError("T", "E"), QStringLiteral("Reminder failed: T (E)"));
        QCOMPARE(zh.chatToolCallLabel("Bash"), QStringLiteral("工具：Bash"));
    }
};

QTEST_GUILESS_MAIN(TestThemeLocale)
#include "tst_theme_locale.moc"
