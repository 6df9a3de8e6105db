/*
 * Checks the consent to the policy and the separate consent for microphone, camera and photos.
 * ConsentController keeps the accepted policy version, which has to be loaded before it is known,
 * and stores its decisions in the preferences through ConsentStore. When a capability has no
 * stored decision, the controller asks through a presenter, which is a plain coroutine in some
 * tests and PermissionSheetRequests in another. Withdrawing clears the version and the decisions
 * together.
 */
#include "core/prefs/preferences_store.h"
#include "privacy/application/consent_controller.h"
#include "privacy/application/permission_sheet_requests.h"

#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestConsent : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    int _n = 0;

    // A new file for each call, so a decision stored by one test or data row can't answer for the
    // next.
    std::shared_ptr<PreferencesStore> freshPrefs() { return std::make_shared<PreferencesStore>(_dir.filePath(QString("c%1.ini").arg(++_n))); }

private slots:
    void needsConsentUnlessVersionOne_data()
    {
        QTest::addColumn<int>("stored"); // -1: absent
        QTest::addColumn<bool>("needs");
        QTest::newRow("absent") << -1 << true;
        QTest::newRow("zero") << 0 << true;
        // The stored number has to equal 1. A 2 is higher and still needs consent, so this is no
        // "at least" comparison.
        QTest::newRow("older") << 2 << true;
        QTest::newRow("current") << 1 << false;
    }
    void needsConsentUnlessVersionOne()
    {
        QFETCH(int, stored);
        QFETCH(bool, needs);
        auto prefs = freshPrefs();
        // A row with -1 writes nothing, which leaves the key truly absent.
        if (stored >= 0)
            prefs->setInt(ConsentStore::kAcceptedKey, stored);
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        // Before load() the version is unset, which is not the same as the 0 that load() gives for
        // an absent key.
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
        // The spy is attached before load(), because loading counts as the first change.
        QSignalSpy changed(&controller, &ConsentController::acceptedVersionChanged);
        controller.load();
        controller.accept();
        QCOMPARE(controller.acceptedVersion().value(), 1);
        QCOMPARE(prefs->getInt(ConsentStore::kAcceptedKey).value(), 1);
        controller.setPermDecision(ConsentPermission::mic, PermDecision::granted);
        controller.setPermDecision(ConsentPermission::photos, PermDecision::denied);
        controller.withdraw();
        QCOMPARE(controller.acceptedVersion().value(), 0);
        // Withdrawing removes the key from the preferences and does not write a 0 there.
        QVERIFY(!prefs->contains(ConsentStore::kAcceptedKey));
        for (ConsentPermission p : allConsentPermissions())
            QVERIFY(!controller.permDecision(p));
        // The three changes are load() to 0, accept() to 1 and withdraw() back to 0. The two
        // permission decisions in between do not announce a new version.
        QCOMPARE(changed.size(), 3);
    }

    void storedDecisionTexts()
    {
        auto prefs = freshPrefs();
        ConsentStore store(prefs);
        prefs->setString("orvane.consent.perm.camera", "yes");
        prefs->setString("orvane.consent.perm.photos", "granted");
        // A stored text that is not understood counts as a denial, while an absent one counts as
        // not asked yet.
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
        // The presenter refers to the local variables, so changing answer further down changes
        // what this same presenter returns.
        controller.setPermissionSheetPresenter([&](ConsentPermission p) -> QCoro::Task<bool> {
            shown << p;
            co_return answer;
        });
        const auto mounted = [] { return true; };

        // The first call shows the sheet and stores the grant. The second is answered from the
        // store, so the count stays at one.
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
        // The count is unchanged, so the sheet was not even shown for the view that is gone.
        QCOMPARE(shown.size(), 2);
    }

    // The sheet's answer travels through the window's host; how it closes decides what is stored.
    void sheetAnswerIsStored_data()
    {
        QTest::addColumn<QString>("host"); // "allow", "notNow", "allowAtOnce", "none"
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("stored");
        QTest::newRow("allow") << "allow" << true << "granted";
        // Closing the sheet without an answer and choosing "not now" are the same to the
        // controller: both arrive as false and are stored as a denial.
        QTest::newRow("not now or dismissed") << "notNow" << false << "denied";
        // The answer comes while the request signal is still being delivered, before the caller
        // has begun to wait, and must not get lost.
        QTest::newRow("answered inside the request") << "allowAtOnce" << true << "granted";
        // Without a window the request is refused but nothing is stored, so the user can still be
        // asked later.
        QTest::newRow("no window to ask in") << "none" << false << "";
    }
    void sheetAnswerIsStored()
    {
        QFETCH(QString, host);
        QFETCH(bool, result);
        QFETCH(QString, stored);
        auto prefs = freshPrefs();
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        PermissionSheetRequests sheets;
        controller.setPermissionSheetPresenter([&](ConsentPermission p) { return sheets.present(p); });
        // Lets the controller find out whether anyone can show a sheet before it asks, so that a
        // missing window is not recorded as a denial.
        controller.setPermissionSheetAvailable([&] { return sheets.hasHost(); });
        QStringList asked;
        // Connecting to the signal is what makes this test the host; in the "none" row nobody
        // listens.
        if (host != "none") {
            connect(&sheets, &PermissionSheetRequests::sheetRequested, this, [&](int id, const QString& permission) {
                asked << permission;
                // The other branch answers from the event loop, after the signal has returned. It
                // copies the id, because the slot's parameter is gone by then.
                if (host == "allowAtOnce")
                    sheets.answer(id, true);
                else
                    QTimer::singleShot(0, &sheets, [&, id] { sheets.answer(id, host == "allow"); });
            });
        }
        QCOMPARE(waitForTask(controller.ensurePermissionConsent(ConsentPermission::photos, [] { return true; })), result);
        QCOMPARE(controller.decisionFor("photos"), stored);
        // Compares the stored text too, so the decision is known to have reached the preferences
        // and not just the controller.
        QCOMPARE(prefs->getString("orvane.consent.perm.photos").value_or(QString()), stored);
        QCOMPARE(asked, host == "none" ? QStringList() : QStringList { "photos" });
        // A late or repeated answer for a finished request changes nothing.
        sheets.answer(1, !result);
        // The late answer was the opposite of the expected result, so an overwritten decision
        // would show here.
        QCOMPARE(controller.decisionFor("photos"), stored);
    }

    // Withdrawing forgets every decision, so the next use of each capability asks again.
    void withdrawAsksAgain()
    {
        auto prefs = freshPrefs();
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        int shown = 0;
        controller.setPermissionSheetPresenter([&](ConsentPermission) -> QCoro::Task<bool> {
            ++shown;
            co_return true;
        });
        controller.load();
        controller.accept();
        const auto mounted = [] { return true; };
        QVERIFY(waitForTask(controller.ensurePermissionConsent(ConsentPermission::photos, mounted)));
        // A switch stores its decision directly, without a sheet, so it does not add to the count.
        controller.setGranted("camera", false);
        controller.withdraw();
        QVERIFY(controller.needsConsent());
        for (const char* name : { "mic", "camera", "photos" })
            QCOMPARE(controller.decisionFor(name), QString());
        QVERIFY(waitForTask(controller.ensurePermissionConsent(ConsentPermission::photos, mounted)));
        QVERIFY(waitForTask(controller.ensurePermissionConsent(ConsentPermission::camera, mounted)));
        // Photos is asked once before the withdrawal, then photos and camera once each after it.
        // The camera's stored denial would have kept its sheet away if it had survived.
        QCOMPARE(shown, 3);
    }

    // What the privacy hub's switches read and write.
    void hubSwitchesReadAndWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedBefore"); // raw stored text, "" for absent
        QTest::addColumn<QString>("readBefore");
        QTest::addColumn<bool>("turnOn");
        QTest::newRow("mic absent, on") << "mic" << "" << "" << true;
        QTest::newRow("camera granted, off") << "camera" << "granted" << "granted" << false;
        // The odd text reads as denied at first, and switching on replaces it with a proper value.
        QTest::newRow("photos odd text, on") << "photos" << "yes" << "denied" << true;
    }
    void hubSwitchesReadAndWrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, storedBefore);
        QFETCH(QString, readBefore);
        QFETCH(bool, turnOn);
        auto prefs = freshPrefs();
        // An empty text in the row means the key is absent, so nothing is written for it.
        if (!storedBefore.isEmpty())
            prefs->setString("orvane.consent.perm." + name, storedBefore);
        ConsentController controller(std::make_unique<ConsentStore>(prefs), PolicyConfig::fromBuild());
        // load() has not been called here: permission decisions can be read without it, unlike the
        // accepted version.
        QCOMPARE(controller.decisionFor(name), readBefore);
        controller.setGranted(name, turnOn);
        const QString now = turnOn ? "granted" : "denied";
        QCOMPARE(controller.decisionFor(name), now);
        QCOMPARE(prefs->getString("orvane.consent.perm." + name).value(), now);
        // Unknown names read as not asked and store nothing.
        controller.setGranted("location", true);
        QCOMPARE(controller.decisionFor("location"), QString());
        QVERIFY(!prefs->contains("orvane.consent.perm.location"));
    }

    void policyPagesLiveOnDefaultServer()
    {
        const PolicyConfig p = PolicyConfig::fromBuild();
        QVERIFY(p.privacyUrl.startsWith("https://") && p.privacyUrl.endsWith("/privacy"));
        // Cuts "/terms" (6 characters) and "/privacy" (8) off the two URLs. What is left must be
        // the same base address.
        QCOMPARE(p.termsUrl.chopped(6), p.privacyUrl.chopped(8));
    }
};

QTEST_GUILESS_MAIN(TestConsent)
#include "tst_consent.moc"
