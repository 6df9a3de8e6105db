/*
 * Checks that the conversation list held by a SessionsController agrees with a running kernel. One
 * test fills more than a page of conversations and loads them by hand. The other never loads:
 * signing in brings up the live connection through SignedInSync, and tenant notices then add,
 * change and remove rows. There a second signed-in client makes changes through its own API
 * object, so they can reach the first list only by way of the kernel. Both tests keep their
 * preferences in one temporary directory, under different file names.
 */
#include "auth/presentation/signed_in_sync.h"
#include "live_stack.h"
#include "realtime/application/tenant_event_dispatcher.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"

#include <QTemporaryDir>
#include <QtTest>

// The conversation list against the reference kernel: this client's own changes,
// refused changes, and a second client of the same account whose renames, pins
// and deletions reach the list through the live connection's tenant notices.
class TestSessionsIntegration : public QObject {
    Q_OBJECT

    QTemporaryDir _home;

    // Returns the row with this id, or null if the list has none. The pointer refers into the
    // controller's list, so the tests look the row up afresh after a change instead of keeping it.
    static const SessionSummary* find(const SessionsController& c, const QString& id)
    {
        for (const SessionSummary& s : c.summaries())
            if (s.sessionId == id)
                return &s;
        return nullptr;
    }

private slots:
    // The kernel's own cursor over more than one page of 100.
    void pagesThroughTheKernel()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        LiveStack live(kernel, _home.filePath(QStringLiteral("paging.ini")));
        QVERIFY(live.signUp());
        waitForTask(live.transport.connect(live.token()));
        QVERIFY(live.waitForState(LiveState::authed));
        QStringList ids;
        // One more than a page: the first load must give 100 rows with more to come, and the
        // second must add exactly one and end the paging.
        for (int i = 0; i < 101; ++i) {
            ids << newSessionId();
            live.ask(ids.last(), QStringLiteral("question %1").arg(i));
        }
        // No session id is given because the 101 answers belong to 101 different conversations.
        // Waiting for them all means the list is complete before paging starts.
        QVERIFY(live.waitForEvent<MessageStop>({}, 60000, 101));

        SessionsApi api(live.auth.http);
        SessionsController sessions(api, [] { return nullptr; });
        waitForTask(sessions.loadInitial());
        QCOMPARE(sessions.summaries().size(), size_t(100));
        QVERIFY(sessions.hasMore());
        waitForTask(sessions.loadMore());
        QCOMPARE(sessions.summaries().size(), size_t(101));
        QVERIFY(!sessions.hasMore());
        QStringList seen;
        for (const SessionSummary& s : sessions.summaries())
            seen << s.sessionId;
        // Both sides are sorted so that only membership counts, not the order of the list. With
        // 101 rows, one repeated across the page boundary would push another out and fail the
        // comparison.
        seen.sort();
        ids.sort();
        QCOMPARE(seen, ids);
        QCOMPARE(sessions.errorTextValue(), QString());
    }

    void listFollowsBothClients()
    {
        KernelProcess kernel;
        QVERIFY2(kernel.start({ "--pace-ms", "0" }), qPrintable(kernel.error()));
        LiveStack live(kernel, _home.filePath(QStringLiteral("a.ini")));
        TenantEventDispatcher dispatcher(live.transport);
        SessionsApi api(live.auth.http);
        SessionsController sessions(api, [] { return nullptr; });
        QVERIFY(live.auth.startAndSettle());
        // Has to exist before the sign-up below, since this test never calls connect() itself and
        // relies on the sync to react to the sign-in.
        SignedInSync sync(live.auth.controller, live.transport, dispatcher, nullptr, nullptr, &sessions);

        const QString email = uniqueEmail();
        const QString password = QStringLiteral("correct horse battery");
        QVERIFY(waitForTask(live.auth.controller.signup(std::nullopt, email, password)));
        QVERIFY(live.waitForState(LiveState::authed));

        // New conversations appear without a load by hand (INSERT notices).
        const QString first = newSessionId();
        const QString second = newSessionId();
        live.ask(first, QStringLiteral("What is the capital of Portugal?"));
        QVERIFY(live.waitForEvent<MessageStop>(first));
        live.ask(second, QStringLiteral("Plan a weekend"));
        QVERIFY(live.waitForEvent<MessageStop>(second));
        // The notice that adds a row may arrive after the answer has finished, so the list is
        // polled instead of checked once.
        QVERIFY(QTest::qWaitFor([&] { return find(sessions, first) && find(sessions, second); }, 10000));
        QCOMPARE(find(sessions, first)->firstPrompt, std::optional<QString>(QStringLiteral("What is the capital of Portugal?")));

        // This client's own pin reaches the kernel.
        waitForTask(sessions.setPinned(first, true));
        QCOMPARE(sessions.errorTextValue(), QString());
        // Asks the kernel directly, since the local list alone would not show that the pin was
        // stored.
        QVERIFY(waitForTask(api.get(first)).summary.pinned);
        // The pinned conversation leads the list although the other one was started later.
        QCOMPARE(sessions.summaries().front().sessionId, first);

        // A refused rename (the kernel caps titles) leaves the row and says so.
        waitForTask(sessions.rename(second, QString(201, QLatin1Char('x'))));
        QCOMPARE(sessions.errorTextValue(), QStringLiteral("Couldn't rename the conversation. Please try again."));
        // The title is still unset, so the refused text did not stay in the list.
        QVERIFY(!find(sessions, second)->title);

        // A second client of the same account.
        AuthStack other(kernel.url().toString(), _home.filePath(QStringLiteral("b.ini")));
        QVERIFY(other.startAndSettle());
        QVERIFY(waitForTask(other.controller.login(email, password, false)));
        SessionsApi otherApi(other.http);

        waitForTask(otherApi.rename(second, QStringLiteral("Weekend in Porto")));
        // The lookup is repeated on every poll and checked for null, as notices may change the
        // list in between.
        QVERIFY(QTest::qWaitFor([&] {
            const SessionSummary* s = find(sessions, second);
            return s && s->title == std::optional<QString>(QStringLiteral("Weekend in Porto"));
        }, 10000));

        waitForTask(otherApi.setPinned(first, false));
        QVERIFY(QTest::qWaitFor([&] { return find(sessions, first) && !find(sessions, first)->pinned; }, 10000));

        waitForTask(otherApi.softDelete(second));
        QVERIFY(QTest::qWaitFor([&] { return !find(sessions, second); }, 10000));
        // Only the deleted conversation may go; the other row has to survive the notice.
        QVERIFY(find(sessions, first));

        // The last one goes too.
        waitForTask(otherApi.softDelete(first));
        QVERIFY(QTest::qWaitFor([&] { return !find(sessions, first); }, 10000));
        QVERIFY(sessions.summaries().empty());
        // The list must also come to rest, with no load still marked as running after the last
        // removal.
        QVERIFY(!sessions.isLoading());
    }
};

QTEST_GUILESS_MAIN(TestSessionsIntegration)
#include "tst_sessions_integration.moc"
