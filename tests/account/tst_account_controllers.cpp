// The account controllers over a staged server: busy flags, kept data on failure,
// the password change's own error texts and its sign-out step, account deletion.
#include "account/application/account_deletion.h"
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "account_server.h"
#include "l10n/app_localizations.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

namespace {

const QByteArray kProfile = R"({"id": "i1", "email": "ann@example.com", "display_name": "Ann", "role": "tenant_admin", "tenant_id": "t1"})";
const QByteArray kUsage = R"({"day": {"used": 3, "limit": 10}, "month": {"used": 30}})";

// Counts sign-outs; throws when told to.
struct SignOutProbe {
    int calls = 0;
    bool fail = false;
    // Returns a callable bound to this probe, which must therefore outlive the controller that
    // holds it. The tests declare the probe first, so it is destroyed after the controller.
    PasswordChangeController::SignOut fn()
    {
        return [this]() -> QCoro::Task<void> {
            // Counted before the throw, so a failed sign-out still shows as one attempt.
            ++calls;
            if (fail)
                throw std::runtime_error("keychain unavailable");
            // Makes the lambda a coroutine, so the exception above travels in the returned task
            // and surfaces where it is awaited.
            co_return;
        };
    }
};

} // namespace

// Each test builds its own server, API object and controller, so no staged reply or request count
// carries over to the next.
class TestAccountControllers : public QObject {
    Q_OBJECT
private slots:
    void profileLoadKeepsTheOldProfileOnFailure()
    {
        AccountServer staged;
        AccountApi api(staged.http);
        // A null localization is allowed; the sentence expected below is then the English one.
        ProfileController profile(api, [] { return nullptr; });
        QSignalSpy loading(&profile, &ProfileController::loadingChanged);

        staged.stage("GET /v1/auth/me", AccountServer::reply(200, kProfile));
        waitForTask(profile.load());
        QCOMPARE(profile.email(), QStringLiteral("ann@example.com"));
        QCOMPARE(profile.role(), QStringLiteral("tenant_admin"));
        // One change to busy and one back: two signals for a single load.
        QCOMPARE(loading.count(), 2);
        QVERIFY(!profile.loading());

        // A reply without "tenant_id" is broken: the generic sentence, the old profile stays.
        staged.stage("GET /v1/auth/me", AccountServer::reply(200, R"({"id": "i1", "email": "b@x", "role": "user"})"));
        waitForTask(profile.load());
        QCOMPARE(profile.errorValue(), QStringLiteral("Something went wrong. Please try again."));
        QCOMPARE(profile.email(), QStringLiteral("ann@example.com"));

        // The next load clears the error.
        staged.stage("GET /v1/auth/me", AccountServer::reply(200, kProfile));
        waitForTask(profile.load());
        QVERIFY(!profile.error());
    }

    // The spaces around the name must survive both ways: in the request body and in the profile
    // taken from the reply.
    void displayNameGoesOutAsGiven()
    {
        AccountServer staged;
        AccountApi api(staged.http);
        ProfileController profile(api, [] { return nullptr; });
        staged.stage("PATCH /v1/me", AccountServer::reply(200,
            R"({"id": "i1", "email": "ann@example.com", "display_name": " Bo ", "role": "user", "tenant_id": "t1"})"));
        QVERIFY(waitForTask(profile.updateDisplayName(QStringLiteral(" Bo "))));
        QCOMPARE(staged.server.requests().last().body, QByteArray(R"({"display_name":" Bo "})"));
        QCOMPARE(profile.displayName(), QStringLiteral(" Bo "));
        QVERIFY(!profile.saving());

        staged.stage("PATCH /v1/me", AccountServer::failure(422, "invalid_field", "Display name is too long"));
        // The refusal comes from the staged 422, whose message becomes the error, and the last
        // saved name stays in place.
        QVERIFY(!waitForTask(profile.updateDisplayName(QString(300, QLatin1Char('x')))));
        QCOMPARE(profile.errorValue(), QStringLiteral("Display name is too long"));
        QCOMPARE(profile.displayName(), QStringLiteral(" Bo "));
        QVERIFY(!profile.saving());
    }

    // Each row stages one failing status and error code, with the language and the sentence the
    // user should then see. The two password codes have their own texts, which win over the staged
    // message.
    void passwordFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QString>("text");

        QTest::newRow("mismatch") << 422 << QByteArray("password_mismatch") << false << "Current password is incorrect";
        QTest::newRow("mismatch, Chinese") << 422 << QByteArray("password_mismatch") << true << "当前密码不正确";
        QTest::newRow("weak") << 422 << QByteArray("weak_password") << false << "Password does not meet policy";
        QTest::newRow("weak, Chinese") << 422 << QByteArray("weak_password") << true << "密码不符合安全要求";
        QTest::newRow("other code: the server's message") << 400 << QByteArray("invalid_field") << false << "staged words";
        QTest::newRow("server fault") << 500 << QByteArray("internal") << false << "Something went wrong on the server. Try again.";
        QTest::newRow("server fault, Chinese") << 500 << QByteArray("internal") << true << "服务器出现问题，请稍后重试。";
    }
    void passwordFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, code);
        QFETCH(bool, zh);
        QFETCH(QString, text);
        AccountServer staged;
        AccountApi api(staged.http);
        SignOutProbe signOut;
        const AppLocalizations* l10n = zh ? &AppLocalizations::chinese() : &AppLocalizations::english();
        PasswordChangeController change(api, signOut.fn(), [l10n] { return l10n; });
        // The message is the same in every row, so seeing it in the error shows that the code had
        // no text of its own.
        staged.stage("POST /v1/me/password", AccountServer::failure(status, code, "staged words"));

        QVERIFY(!waitForTask(change.submit(QStringLiteral("old"), QStringLiteral("new"))));
        QCOMPARE(change.errorValue(), text);
        // A refused change must leave the user signed in, so the sign-out callable is never
        // reached.
        QCOMPARE(signOut.calls, 0);
        QVERIFY(!change.submitting());
    }

    // Success takes two steps: the server accepts the new password, then the device signs out;
    // submit is true only if both work.
    void passwordChangeSignsOut()
    {
        AccountServer staged;
        AccountApi api(staged.http);
        SignOutProbe signOut;
        PasswordChangeController change(api, signOut.fn(), [] { return nullptr; });
        QSignalSpy busy(&change, &PasswordChangeController::submittingChanged);
        // The reply is not read: a body that is no object does not fail the change.
        staged.stage("POST /v1/me/password", AccountServer::reply(200, "ok"));

        QVERIFY(waitForTask(change.submit(QStringLiteral(" old "), QStringLiteral(" new "))));
        // Passwords are sent untrimmed, since a space may be part of one.
        QCOMPARE(staged.server.requests().last().body, QByteArray(R"({"current_password":" old ","new_password":" new "})"));
        QCOMPARE(signOut.calls, 1);
        QVERIFY(!change.error());
        QCOMPARE(busy.count(), 2);

        // The password changed, but this device could not sign out: that is reported.
        signOut.fail = true;
        // The 200 reply is still staged, so the request succeeds again and only the sign-out
        // fails.
        QVERIFY(!waitForTask(change.submit(QStringLiteral("a"), QStringLiteral("b"))));
        QCOMPARE(signOut.calls, 2);
        QCOMPARE(change.errorValue(), QStringLiteral("Something went wrong. Please try again."));
    }

    void usageLoadKeepsTheOldUsageOnFailure()
    {
        AccountServer staged;
        AccountApi api(staged.http);
        UsageController usage(api, [] { return nullptr; });
        staged.stage("GET /v1/me/usage", AccountServer::reply(200, kUsage));
        waitForTask(usage.load());
        QVERIFY(usage.hasUsage());
        QCOMPARE(usage.usage()->day.used, 3);

        // The reply has no month, so decoding fails as a whole; its day value of 4 must not slip
        // into the kept usage, which still reads 3.
        staged.stage("GET /v1/me/usage", AccountServer::reply(200, R"({"day": {"used": 4}})"));
        waitForTask(usage.load());
        QCOMPARE(usage.errorValue(), QStringLiteral("Something went wrong. Please try again."));
        QCOMPARE(usage.usage()->day.used, 3);
        // The card is made from the stored usage, so 30 here comes from the first reply and shows
        // the month was kept too.
        QCOMPARE(usage.card(QStringLiteral("month"), false).value("usedText").toString(), QStringLiteral("30"));
        QVERIFY(!usage.loading());
    }

    // Deletion is also a server call followed by a sign-out. signOuts is 0 when the server refuses
    // and 1 when it accepts, even if that sign-out then throws.
    void accountDeletion_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signOutFails");
        QTest::addColumn<int>("signOuts");
        QTest::addColumn<QString>("failure"); // empty: none

        QTest::newRow("deleted and signed out") << 200 << false << 1 << QString();
        QTest::newRow("refused: still signed in") << 403 << false << 0 << "staged words";
        QTest::newRow("deleted, sign-out failed") << 200 << true << 1 << "Something went wrong. Please try again.";
    }
    void accountDeletion()
    {
        QFETCH(int, status);
        QFETCH(bool, signOutFails);
        QFETCH(int, signOuts);
        QFETCH(QString, failure);
        AccountServer staged;
        AccountApi api(staged.http);
        SignOutProbe signOut;
        signOut.fail = signOutFails;
        AccountDeletion deletion(api, signOut.fn(), [] { return nullptr; });
        // Only a 200 row gets the success body; the refused row gets an error reply, whose message
        // is what the failure signal should carry.
        staged.stage("DELETE /v1/me", status == 200 ? AccountServer::reply(200, R"({"ok": true})")
                                                    : AccountServer::failure(status, "forbidden", "staged words"));

        QSignalSpy failed(&deletion, &AccountDeletion::failed);
        deletion.requestDelete();
        // The call is not awaited, so the busy flag is polled for up to 5000 ms; it must already
        // be up when requestDelete returns, or the wait would end at once.
        QVERIFY(QTest::qWaitFor([&] { return !deletion.busy(); }, 5000));
        // Exactly one request, so neither a refusal nor a failed sign-out causes a retry.
        QCOMPARE(staged.count("DELETE /v1/me"), 1);
        QCOMPARE(signOut.calls, signOuts);
        if (failure.isEmpty()) {
            QCOMPARE(failed.count(), 0);
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toString(), failure);
        }
    }
};

QTEST_GUILESS_MAIN(TestAccountControllers)
#include "tst_account_controllers.moc"
