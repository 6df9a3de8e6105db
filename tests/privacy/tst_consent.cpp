#include "core/prefs/preferences_store.h"
#include "privacy/application/consent_controller.h"

#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestConsent : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _n = 0;

    std::shared_ptr<PreferencesStore> freshPrefs() { return std::make_shared<PreferencesStore>(_dir.filePath(QString("c%1.ini").arg(++_n))); }

private slots:
    void needsConsentUnlessVersionOne_data()
    {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<bool>("needs");
        QTest::newRow("absent") << -1 << true;
        QTest::newRow("zero") << 0 << true;
        QTest::newRow("older") << 2 << true;
        QTest::newRow("current") << 1 << false;
    }
    void needsConsentUnlessVersionOne()
    {
        QFETCH(int, stored);
        QFETCH(bool, needs);
        auto prefs = freshPrefs();
        if (stored >= 0)
            prefs->setInt(ConsentStore::kAcceptedKey, stored);
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        QVERIFY(!controller.acceptedVersion());
        QVERIFY(controller.needsConsent()); // null counts as needing consent
        controller.load();
        QCOMPARE(controller.acceptedVersion().value(), stored < 0 ? 0 : stored);
        QCOMPARE(controller.needsConsent(), needs);
    }

    void acceptAndWithdraw()
    {
        auto prefs = freshPrefs();
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        QSignalSpy changed(&controller, &ConsentController::acceptedVersionChanged);
        controller.load();
        controller.accept();
        QCOMPARE(controller.acceptedVersion().value(), 1);
        QCOMPARE(prefs->getInt(ConsentStore::kAcceptedKey).value(), 1);
        controller.setPermDecision(ConsentPermission::mic, PermDecision::granted);
        controller.setPermDecision(ConsentPermission::photos, PermDecision::denied);
        controller.withdraw();
        QCOMPARE(controller.acceptedVersion().value(), 0);
        QVERIFY(!prefs->contains(ConsentStore::kAcceptedKey));
        for (ConsentPermission p : allConsentPermissions())
            QVERIFY(!controller.permDecision(p));
        QCOMPARE(changed.size(), 3);
    }

    void storedDecisionTexts()
    {
        auto prefs = freshPrefs();
        ConsentStore store(prefs);
        prefs->setString("orvane.consent.perm.camera", "yes");
        prefs->setString("orvane.consent.perm.photos", "granted");
        QCOMPARE(store.permDecision(ConsentPermission::camera), std::optional(PermDecision::denied));
        QCOMPARE(store.permDecision(ConsentPermission::photos), std::optional(PermDecision::granted));
        QVERIFY(!store.permDecision(ConsentPermission::mic));
        store.setPermDecision(ConsentPermission::mic, PermDecision::denied);
        QCOMPARE(prefs->getString("orvane.consent.perm.mic").value(), QStringLiteral("denied"));
    }

    void ensurePermissionConsentAsksOnce()
    {
        auto prefs = freshPrefs();
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        QList<ConsentPermission> shown;
        bool answer = true;
        controller.setPermissionSheetPresenter([&](ConsentPermission p) -> QCoro::Task<bool> {
            shown << p;
            co_return answer;
        });
        const auto mounted = [] { return true; };

        QVERIFY(waitForTask(controller.ensurePermissionConsent(ConsentPermission::photos, mounted)));
        QVERIFY(waitForTask(controller.ensurePermissionConsent(ConsentPermission::photos, mounted)));
        QCOMPARE(shown.size(), 1);

        answer = false;
        QVERIFY(!waitForTask(controller.ensurePermissionConsent(ConsentPermission::camera, mounted)));
        QCOMPARE(controller.permDecision(ConsentPermission::camera), std::optional(PermDecision::denied));
        QVERIFY(!waitForTask(controller.ensurePermissionConsent(ConsentPermission::camera, mounted)));
        QCOMPARE(shown.size(), 2); // a stored denial is not asked again

        // A view that is gone gets false and nothing is stored.
        QVERIFY(!waitForTask(controller.ensurePermissionConsent(ConsentPermission::mic, [] { return false; })));
        QVERIFY(!controller.permDecision(ConsentPermission::mic));
        QCOMPARE(shown.size(), 2);
    }

    void policyPagesLiveOnDefaultServer()
    {
        const PolicyConfig p = PolicyConfig::fromBuild();
        QVERIFY(p.privacyUrl.startsWith("https://") && p.privacyUrl.endsWith("/privacy"));
        QCOMPARE(p.termsUrl.chopped(6), p.privacyUrl.chopped(8));
    }
};

QTEST_GUILESS_MAIN(TestConsent)
#include "tst_consent.moc"
