/*
 * Drives the account and administration controllers through real HTTP against one shared kernel,
 * then checks both the controller's view and the kernel's. initTestCase starts the kernel and
 * signs up the first account, which the administration case relies on being the administrator. The
 * other cases sign up accounts of their own under unique addresses, so they can share the kernel.
 * Where a change should affect other sign-ins, a second client for the same account is opened and
 * asked to refresh, since it learns of the change only by talking to the kernel.
 */
#include "account/application/account_deletion.h"
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "core/logging/orvane_logger.h"
#include "live_stack.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Used by signedUp and by the later logins, and also one of the strings searched for in the
// captured log.
const QString kPassword = QStringLiteral("correct horse battery");

// Every line the client writes while it lives: logger lines, the error stream and
// Qt's messages (where the plain debug lines go).
struct ClientLines {
    // Static because a Qt message handler is a plain function pointer and its lambda can capture
    // nothing. Only one ClientLines may therefore exist at a time.
    static inline QStringList* lines = nullptr;
    QStringList captured;
    QtMessageHandler previous;

    ClientLines()
    {
        // Set before the handlers go in, because a line can arrive as soon as one is installed and
        // they dereference this pointer.
        lines = &captured;
        OrvaneLogger::root().setSink([](int, const QString&, const QString& line) { *lines << line; });
        OrvaneLogger::root().setErrorStream([](const QString& text) { *lines << text; });
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *lines << text; });
    }
    ~ClientLines()
    {
        // The handlers are removed before the pointer is cleared; in the other order a late line
        // would go through null.
        qInstallMessageHandler(previous);
        OrvaneLogger::root().setSink(nullptr);
        OrvaneLogger::root().setErrorStream(nullptr);
        lines = nullptr;
    }
};

} // namespace

// The account and administration services against the reference kernel: one kernel
// for the file, whose first account is the tenant's administrator.
class TestAccountIntegration : public QObject {
    Q_OBJECT

    QTemporaryDir _home;
    KernelProcess _kernel;
    std::unique_ptr<AuthStack> _admin;
    // Numbers the preferences files (client1.ini, client2.ini and so on), so no two clients from
    // client() share saved settings.
    int _clients = 0;

    std::unique_ptr<AuthStack> client()
    {
        auto stack = std::make_unique<AuthStack>(_kernel.url().toString(),
            _home.filePath(QStringLiteral("client%1.ini").arg(++_clients)));
        stack->startAndSettle();
        return stack;
    }
    // Yields null when the sign-up is refused, so callers check the result before using it.
    std::unique_ptr<AuthStack> signedUp(const QString& email)
    {
        auto stack = client();
        if (!waitForTask(stack->controller.signup(std::nullopt, email, kPassword)))
            return nullptr;
        return stack;
    }

private slots:
    void initTestCase()
    {
        // The day limit given here is the 50000 that usageAfterDemoAnswers expects back from the
        // kernel.
        QVERIFY2(_kernel.start({ "--pace-ms", "0", "--day-token-limit", "50000" }), qPrintable(_kernel.error()));
        _admin = signedUp(uniqueEmail(QStringLiteral("admin")));
        QVERIFY(_admin);
        QCOMPARE(_admin->controller.identityRole(), QStringLiteral("tenant_admin"));
    }

    // Counts identities exactly, three after two creations and one after both deletions, so it
    // relies on its place as the first case: Qt Test runs the slots in the order they are
    // declared.
    void adminManagesUsers()
    {
        AdminApi api(_admin->http);
        AdminController admin(api, [] { return nullptr; });

        const QString grace = uniqueEmail(QStringLiteral("grace"));
        const auto created = waitForTask(admin.create(QStringLiteral("Grace"), grace, QStringLiteral("first pass 1"), QStringLiteral("user")));
        QVERIFY2(created, qPrintable(admin.errorValue()));
        QCOMPARE(created->displayName, std::optional<QString>(QStringLiteral("Grace")));
        // Created without a display name, to see that it comes back as absent rather than as an
        // empty string.
        const auto bare = waitForTask(admin.create(std::nullopt, uniqueEmail(QStringLiteral("bare")), QStringLiteral("first pass 2"), QStringLiteral("tenant_admin")));
        QVERIFY(bare);
        QCOMPARE(bare->displayName, std::nullopt);
        // Reloaded after each: administrators first.
        QCOMPARE(admin.identities().size(), size_t(3));
        // The three are the run's administrator, Grace and the nameless account. Only Grace is a
        // plain user, so her index must be 2, while the order of the two administrators is left
        // open.
        QVERIFY(admin.identities()[0].isAdmin() && admin.identities()[1].isAdmin());
        QCOMPARE(admin.identities()[2].email, grace);

        // The created user signs in with the initial password, then with a reset one.
        auto user = client();
        QVERIFY(waitForTask(user->controller.login(grace, QStringLiteral("first pass 1"), false)));
        QVERIFY(waitForTask(admin.resetPassword(created->id, QStringLiteral("second pass 2"))));
        // A separate client, so the login with the reset password does not lean on the first
        // client's session. It is also the one checked after the deletion.
        auto again = client();
        QVERIFY(waitForTask(again->controller.login(grace, QStringLiteral("second pass 2"), false)));

        // A plain user is refused by the kernel.
        AdminApi userApi(user->http);
        AdminController refused(userApi, [] { return nullptr; });
        waitForTask(refused.load());
        QCOMPARE(refused.errorValue(), QStringLiteral("Only tenant administrators can manage users"));
        // The target is a real account, so the refusal comes from the caller's role and not from
        // an unknown id.
        QVERIFY(!waitForTask(refused.deleteIdentity(bare->id)));
        QVERIFY(refused.identities().empty());

        // Role changes, and the administrator's own role and account stay put.
        QVERIFY(waitForTask(admin.setRole(created->id, QStringLiteral("tenant_admin"))));
        // Ids are collected instead of read by position, since Grace's promotion may change the
        // order. The three are the signed-in administrator, the nameless account and Grace.
        QStringList admins;
        for (const AdminIdentity& a : admin.identities())
            if (a.isAdmin())
                admins << a.id;
        QCOMPARE(admins.size(), 3);
        QVERIFY(admins.contains(created->id));
        const QString me = _admin->controller.identityId();
        QVERIFY(!waitForTask(admin.setRole(me, QStringLiteral("user"))));
        QCOMPARE(admin.errorValue(), QStringLiteral("You can't change your own role"));
        QVERIFY(!waitForTask(admin.deleteIdentity(me)));

        QVERIFY(waitForTask(admin.deleteIdentity(bare->id)));
        QVERIFY(waitForTask(admin.deleteIdentity(created->id)));
        // Three accounts less the two just deleted leaves the administrator, which also shows that
        // the refused self-deletion above removed nothing.
        QCOMPARE(admin.identities().size(), size_t(1));
        QCOMPARE(admin.identities().front().id, me);
        // The deleted user's sign-in has ended.
        QVERIFY(std::holds_alternative<RefreshAuthRejected>(waitForTask(again->controller.refreshAccessToken())));
    }

    void profileUpdate()
    {
        const QString email = uniqueEmail(QStringLiteral("pat"));
        auto user = signedUp(email);
        QVERIFY(user);
        AccountApi api(user->http);
        ProfileController profile(api, [] { return nullptr; });
        waitForTask(profile.load());
        QCOMPARE(profile.email(), email);
        QCOMPARE(profile.role(), QStringLiteral("user"));
        QVERIFY(!profile.error());

        QVERIFY(waitForTask(profile.updateDisplayName(QStringLiteral("Pat Q"))));
        QCOMPARE(profile.displayName(), QStringLiteral("Pat Q"));
        // Asks the kernel again, past the controller, so a name changed only in the controller's
        // memory would fail here.
        QCOMPARE(waitForTask(api.me()).displayName, std::optional<QString>(QStringLiteral("Pat Q")));
    }

    // A new password ends every sign-in of the account, and neither password ever
    // reaches a log line.
    void passwordChangeSignsOutEverywhere()
    {
        const QString email = uniqueEmail(QStringLiteral("lin"));
        auto first = signedUp(email);
        QVERIFY(first);
        auto second = client();
        QVERIFY(waitForTask(second->controller.login(email, kPassword, false)));

        const QString wrong = QStringLiteral("wrong-current-7f3a");
        const QString fresh = QStringLiteral("brand-new-secret-9c2e");
        // Capture starts after the sign-up and the second login, and runs to the end of the case,
        // covering the three submissions, the rejected refresh and the later logins.
        ClientLines logged;
        AccountApi api(first->http);
        AuthController* auth = &first->controller;
        // The logout callback belongs to a successful change only: the two refused submissions
        // below leave the first client signed in, and the accepted one signs it out.
        PasswordChangeController change(api, [auth] { return auth->logout(); }, [] { return nullptr; });

        QVERIFY(!waitForTask(change.submit(wrong, fresh)));
        QCOMPARE(change.errorValue(), QStringLiteral("Current password is incorrect"));
        QVERIFY(first->controller.isSignedIn());
        QVERIFY(!waitForTask(change.submit(kPassword, QStringLiteral("x"))));
        QCOMPARE(change.errorValue(), QStringLiteral("Password does not meet policy"));
        QVERIFY(first->controller.isSignedIn());

        QVERIFY(waitForTask(change.submit(kPassword, fresh)));
        QVERIFY(!change.error());
        QVERIFY(!first->controller.isSignedIn());
        // The second client hears of the change when it next refreshes; the rejection then ends
        // its local session too.
        QVERIFY(std::holds_alternative<RefreshAuthRejected>(waitForTask(second->controller.refreshAccessToken())));
        QVERIFY(!second->controller.isSignedIn());

        auto third = client();
        QVERIFY(!waitForTask(third->controller.login(email, kPassword, false)));
        QVERIFY(waitForTask(third->controller.login(email, fresh, false)));

        // Without this check the loop below would pass on an empty list, for instance if the
        // handlers had captured nothing.
        QVERIFY(!logged.captured.isEmpty());
        for (const QString& line : logged.captured) {
            QVERIFY2(!line.contains(wrong) && !line.contains(fresh) && !line.contains(kPassword), qPrintable(line));
        }
    }

    void usageAfterDemoAnswers()
    {
        // Brings its own account and preferences file, so the usage figures start at zero whatever
        // the other cases did.
        LiveStack live(_kernel, _home.filePath(QStringLiteral("usage.ini")));
        QVERIFY(live.signUp());
        AccountApi api(live.auth.http);
        UsageController usage(api, [] { return nullptr; });
        waitForTask(usage.load());
        QVERIFY(usage.hasUsage());
        QCOMPARE(usage.usage()->day.used, 0);

        waitForTask(live.transport.connect(live.token()));
        // The socket must be authenticated before the questions are sent.
        QVERIFY(live.waitForState(LiveState::authed));
        const QString a = newSessionId();
        const QString b = newSessionId();
        live.ask(a, QStringLiteral("What is the capital of Portugal?"));
        live.ask(b, QStringLiteral("Plan a weekend"));
        // Each wait names its conversation, because one answer's end says nothing about the
        // other's.
        QVERIFY(live.waitForEvent<MessageStop>(a));
        QVERIFY(live.waitForEvent<MessageStop>(b));

        // The controller shows the figures of its last load, which was made before the questions.
        waitForTask(usage.load());
        QVERIFY(!usage.error());
        const Usage& u = *usage.usage();
        QVERIFY(u.day.used > 0);
        // Both counts come from the same two answers on a new account, so the month can equal the
        // day but not fall below it.
        QVERIFY(u.month.used >= u.day.used);
        QCOMPARE(u.day.limit, std::optional<qint64>(50000));
        QVERIFY(u.day.resetAt && u.month.resetAt);
        // The kernel's reset times read as a countdown, not as raw text.
        const QString reset = UsageController::cardFor(u.day, QDateTime::currentDateTime(), nullptr).value("resetText").toString();
        // An ISO date-time has a capital T between date and time, and the countdown wording has
        // none, so a T would mean the raw value leaked into the card.
        QVERIFY2(reset.startsWith(QStringLiteral("Resets in ")) && !reset.contains(QLatin1Char('T')), qPrintable(reset));
    }

    // Deleting the account signs out; signing in again is held for a restore.
    void deletionThenRestore()
    {
        const QString email = uniqueEmail(QStringLiteral("del"));
        auto user = signedUp(email);
        QVERIFY(user);
        AccountApi api(user->http);
        AuthController* auth = &user->controller;
        AccountDeletion deletion(api, [auth] { return auth->logout(); }, [] { return nullptr; });
        // run yields nothing on success and a message on failure; the failing case below relies on
        // the second form.
        QCOMPARE(waitForTask(deletion.run()), std::nullopt);
        QVERIFY(!user->controller.isSignedIn());

        auto back = client();
        QVERIFY(!waitForTask(back->controller.login(email, kPassword, false)));
        QVERIFY(back->controller.isPendingDeletion());
        // The same credentials were refused a moment ago; the fourth argument, true, is what
        // accepts the restore.
        QVERIFY(waitForTask(back->controller.login(email, kPassword, false, true)));
        QVERIFY(back->controller.isSignedIn());

        // A failed deletion says why and leaves the user signed in.
        AccountApi backApi(back->http);
        // Switched only now because the login above needed the real kernel. Nothing is expected to
        // listen on this port, so the request fails to connect.
        back->http.setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        AuthController* backAuth = &back->controller;
        AccountDeletion failing(backApi, [backAuth] { return backAuth->logout(); }, [] { return nullptr; });
        QCOMPARE(waitForTask(failing.run()), std::optional<QString>(QStringLiteral("Can't reach the server. Check your connection.")));
        // The logout callback must not run after a failed deletion, or the user would lose the
        // session while the account still exists.
        QVERIFY(back->controller.isSignedIn());
    }

    // Releases the administrator's client while the kernel member still exists.
    void cleanupTestCase() { _admin.reset(); }
};

QTEST_GUILESS_MAIN(TestAccountIntegration)
#include "tst_account_integration.moc"
