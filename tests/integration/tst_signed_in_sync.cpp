/*
 * Signs up, refreshes, logs out and logs in against a real kernel process, and checks after each
 * step that the socket and the tenant notices follow the sign-in state. The test never calls
 * connect or close on the transport or starts the dispatcher itself: SignedInSync is built on the
 * same controller, transport and dispatcher, and the test drives only the controller. The steps
 * share one account and one list of inserted rows, so their order matters.
 */
#include "auth/presentation/signed_in_sync.h"
#include "live_stack.h"
#include "realtime/application/tenant_event_dispatcher.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

// The live connection and the tenant notices follow the sign-in state: open while
// signed in (also through a refresh), closed once signed out, open again on the
// next sign-in.
class TestSignedInSync : public QObject {
    Q_OBJECT

    QTemporaryDir _home;

private slots:
    void connectionFollowsTheSignInState()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        LiveStack live(kernel, _home.filePath(QStringLiteral("prefs.ini")));
        TenantEventDispatcher dispatcher(live.transport);
        QStringList inserted;
        dispatcher.sessionChangedListeners.add([&](const QString& rowId, const QString& op) {
            if (op == QStringLiteral("INSERT"))
                inserted << rowId;
        });

        // Start-up is settled before the sync is built, so the checks below look at a finished
        // signed-out state and not at one still loading.
        QVERIFY(live.auth.startAndSettle());
        SignedInSync sync(live.auth.controller, live.transport, dispatcher, nullptr);
        QCOMPARE(live.transport.state(), LiveState::idle); // signed out: nothing opens
        QVERIFY(!sync.dispatcherStarted());
        QVERIFY(!dispatcher.isStarted());

        const QString email = uniqueEmail();
        const QString password = QStringLiteral("correct horse battery");
        QVERIFY(waitForTask(live.auth.controller.signup(std::nullopt, email, password)));
        QVERIFY(live.waitForState(LiveState::authed));
        QVERIFY(dispatcher.isStarted());

        // Tenant notices reach the listeners while signed in.
        const QString sid = newSessionId();
        live.ask(sid, QStringLiteral("hello"));
        QVERIFY(QTest::qWaitFor([&] { return !inserted.isEmpty(); }, 10000));

        // A refresh passes through "refreshing" without dropping the socket.
        const size_t statesBefore = live.states.size();
        QVERIFY(std::holds_alternative<RefreshOk>(waitForTask(live.auth.controller.refreshAccessToken())));
        QCOMPARE(live.transport.state(), LiveState::authed);
        // Checking only the current state would miss a drop followed by a quick reconnect; the
        // states recorded from statesBefore on would still show it.
        QVERIFY(std::none_of(live.states.begin() + statesBefore, live.states.end(),
            [](LiveState s) { return s == LiveState::closed; }));

        waitForTask(live.auth.controller.logout());
        QVERIFY(live.waitForState(LiveState::closed));
        QVERIFY(!dispatcher.isStarted());
        QVERIFY(!sync.dispatcherStarted());
        // Earlier rows stay in the list, so the next sign-in is proved by growth: with 1 row here,
        // the last wait needs at least 2.
        const qsizetype insertedWhileSignedIn = inserted.size();

        QVERIFY(waitForTask(live.auth.controller.login(email, password, false)));
        QVERIFY(live.waitForState(LiveState::authed));
        QVERIFY(dispatcher.isStarted());
        live.ask(newSessionId(), QStringLiteral("again"));
        QVERIFY(QTest::qWaitFor([&] { return inserted.size() > insertedWhileSignedIn; }, 10000));
    }
};

QTEST_GUILESS_MAIN(TestSignedInSync)
#include "tst_signed_in_sync.moc"
