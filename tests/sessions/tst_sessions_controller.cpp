// The sessions controller over a staged server: paging, the optimistic pin and its
// rollback, the fixed failure texts, tenant events, and row-level model changes.
#include "l10n/app_localizations.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"
#include "sessions_server.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The members depend on their declaration order: the server exists before the API that holds its
// http member, and the API before the controller built on it. Destruction runs the other way
// round, so the tester and the spy go before the model they watch.
struct Fixture {
    // With the default null pointer the controller is handed no localizations, and its failure
    // texts come out in English, as renameAndDelete checks.
    explicit Fixture(const AppLocalizations* l10n = nullptr)
        : controller(api, [l10n] { return l10n; })
    {
    }
    SessionsServer staged;
    SessionsApi api { staged.http };
    SessionsController controller;
    // Checks the model's signals and indexes after each change and reports a broken one as a
    // failure of the running test, so the cases need no such checks of their own.
    QAbstractItemModelTester tester { controller.items(), QAbstractItemModelTester::FailureReportingMode::QtTest };
    // Cases compare this count with 0 at their end, because a reset would make an attached view
    // rebuild all its rows instead of moving or updating one.
    QSignalSpy resets { controller.items(), &QAbstractItemModel::modelReset };

    // Keeps the controller's order, so comparing the result checks the position of the rows as
    // well as which ones are loaded.
    QStringList ids() const
    {
        QStringList out;
        for (const SessionSummary& s : controller.summaries())
            out << s.sessionId;
        return out;
    }
    // Rows a, b, c, d, newest activity first, on one page.
    void seedFour()
    {
        // Larger than the four rows, so a single loadInitial brings them all. Cases that need
        // paging leave the size alone or lower it again.
        staged.pageSize = 100;
        staged.rows = { SessionsServer::row("a", "2026-01-04"), SessionsServer::row("b", "2026-01-03"),
            SessionsServer::row("c", "2026-01-02"), SessionsServer::row("d", "2026-01-01") };
        waitForTask(controller.loadInitial());
    }
};

} // namespace

// Each test builds its own Fixture, so staged failures, rows and request logs do not carry over
// from one to the next.
class TestSessionsController : public QObject {
    Q_OBJECT
private slots:
    void pagesFollowTheCursor()
    {
        Fixture f;
        // Five rows dated 2026-01-09 down to 2026-01-05. At two rows a page they arrive as 2, 2
        // and 1, which takes one initial load and two further ones.
        for (int i = 0; i < 5; ++i)
            f.staged.rows.push_back(SessionsServer::row(QStringLiteral("s%1").arg(i), QStringLiteral("2026-01-0%1").arg(9 - i)));
        QSignalSpy loading(&f.controller, &SessionsController::isLoadingChanged);

        waitForTask(f.controller.loadInitial());
        QCOMPARE(f.ids(), QStringList({ "s0", "s1" }));
        QVERIFY(f.controller.hasMore());
        // One change to loading and one back. A third signal would mean that the flag flickered
        // during a single load.
        QCOMPARE(loading.count(), 2);
        QVERIFY(!f.controller.isLoading());

        waitForTask(f.controller.loadMore());
        waitForTask(f.controller.loadMore());
        QCOMPARE(f.ids(), QStringList({ "s0", "s1", "s2", "s3", "s4" }));
        QVERIFY(!f.controller.hasMore());
        // The request asks for 100 rows although the server hands out two, so the page size is the
        // server's choice and the client has to go by the cursor. After two pages of two that
        // cursor is 4.
        QCOMPARE(f.staged.requestLines().last(), QByteArray("GET /v1/sessions?limit=100&cursor=4"));

        // No cursor: nothing is fetched.
        const auto before = f.staged.requestLines().size();
        waitForTask(f.controller.loadMore());
        QCOMPARE(f.staged.requestLines().size(), before);
        QCOMPARE(f.resets.count(), 0);
    }

    void loadMoreWhileLoadingDoesNothing()
    {
        Fixture f;
        for (int i = 0; i < 6; ++i)
            f.staged.rows.push_back(SessionsServer::row(QStringLiteral("s%1").arg(i), QStringLiteral("2026-01-0%1").arg(9 - i)));
        waitForTask(f.controller.loadInitial());
        // The task is kept, not awaited, so its request is still open when the second call comes.
        // The flag is already set when loadMore returns, and that is what the second call runs
        // into.
        auto first = f.controller.loadMore();
        QVERIFY(f.controller.isLoading());
        waitForTask(f.controller.loadMore()); // returns at once
        waitForTask(std::move(first));
        QCOMPARE(f.ids().size(), 4);
        // One request for the first page and one for the older page. Six rows are staged, so a
        // second fetch would have shown up as a third request and as more than four ids.
        QCOMPARE(f.staged.requestLines().size(), 2);
    }

    void failedLoadsKeepRowsAndCursor()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.staged.rows.push_back(SessionsServer::row(QStringLiteral("s%1").arg(i), QStringLiteral("2026-01-0%1").arg(9 - i)));
        waitForTask(f.controller.loadInitial());
        f.staged.failures.insert(QStringLiteral("GET list"), 500);
        waitForTask(f.controller.loadMore());
        QVERIFY(!f.controller.errorTextValue().isEmpty());
        QCOMPARE(f.ids(), QStringList({ "s0", "s1" }));
        QVERIFY(f.controller.hasMore());
        QVERIFY(!f.controller.isLoading());

        // The list still fails, so this covers a failed first page too: the rows already shown
        // stay instead of being emptied before the answer is in.
        waitForTask(f.controller.loadInitial());
        QCOMPARE(f.ids(), QStringList({ "s0", "s1" }));
        QVERIFY(!f.controller.errorTextValue().isEmpty());

        // The retry with the same cursor succeeds and the next load clears the text.
        f.staged.failures.clear();
        waitForTask(f.controller.loadMore());
        QCOMPARE(f.ids(), QStringList({ "s0", "s1", "s2" }));
        waitForTask(f.controller.loadInitial());
        QCOMPARE(f.controller.errorTextValue(), QString());
    }

    void malformedPageIsAContractFailure()
    {
        Fixture f;
        f.staged.rows = { SessionsServer::row("a", "2026-01-02") };
        // A single row without this field is enough to refuse the page: no row is added and a
        // failure text is set, rather than a row with a made-up time.
        f.staged.rows[0].erase("lastSeenAt");
        waitForTask(f.controller.loadInitial());
        QVERIFY(f.ids().isEmpty());
        QVERIFY(!f.controller.errorTextValue().isEmpty());
    }

    void pinMovesAtOnceAndRollsBack()
    {
        Fixture f;
        f.seedFour();
        QSignalSpy moved(f.controller.items(), &QAbstractItemModel::rowsMoved);

        // Success: d goes to the top and stays there.
        waitForTask(f.controller.setPinned(QStringLiteral("d"), true));
        QCOMPARE(f.ids(), QStringList({ "d", "a", "b", "c" }));
        QVERIFY(f.controller.summaries()[0].pinned);
        QVERIFY(f.staged.find("d")->at("pinned").get<bool>());

        // Refused: c is on top while the call runs, then back among the unpinned.
        f.staged.failures.insert(QStringLiteral("PATCH"), 500);
        auto pin = f.controller.setPinned(QStringLiteral("c"), true);
        // Compared before the task is awaited, so the order seen here comes from the local change
        // and not from the server's answer.
        QCOMPARE(f.ids(), QStringList({ "c", "d", "a", "b" }));
        waitForTask(std::move(pin));
        QCOMPARE(f.ids(), QStringList({ "d", "a", "b", "c" }));
        // After the rollback c has index 3 again, behind a and b, and its flag is off. Restoring
        // only the position or only the flag would fail one of these two checks.
        QVERIFY(!f.controller.summaries()[3].pinned);
        QVERIFY(!f.controller.errorTextValue().isEmpty());
        // At least three moves: d up, c up, and c back down. The bound is a minimum, so additional
        // moves would not fail the test.
        QVERIFY(moved.count() >= 3);
        QCOMPARE(f.resets.count(), 0);

        // The next operation starts with the text cleared; an unknown id does nothing.
        waitForTask(f.controller.setPinned(QStringLiteral("zz"), true));
        // The PATCH failure is still staged. Had a request gone out for the unknown id, its
        // failure would have left a text here.
        QCOMPARE(f.controller.errorTextValue(), QString());
        QCOMPARE(f.ids(), QStringList({ "d", "a", "b", "c" }));
    }

    void renameAndDelete_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("english") << false;
        QTest::newRow("chinese") << true;
    }

    void renameAndDelete()
    {
        QFETCH(bool, chinese);
        Fixture f(chinese ? &AppLocalizations::chinese() : nullptr);
        f.seedFour();
        QSignalSpy changed(f.controller.items(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(f.controller.items(), &QAbstractItemModel::rowsRemoved);

        waitForTask(f.controller.rename(QStringLiteral("b"), QStringLiteral("Trip plans")));
        QCOMPARE(f.controller.summaries()[1].title, std::optional<QString>(QStringLiteral("Trip plans")));
        // Exactly one signal for one renamed row. The first argument of dataChanged is the top
        // left index, here row 1, where b stands.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);

        waitForTask(f.controller.softDelete(QStringLiteral("c")));
        QCOMPARE(f.ids(), QStringList({ "a", "b", "d" }));
        QCOMPARE(removed.count(), 1);

        f.staged.failures.insert(QStringLiteral("PATCH"), 500);
        f.staged.failures.insert(QStringLiteral("DELETE"), 409);
        waitForTask(f.controller.rename(QStringLiteral("a"), QStringLiteral("Nope")));
        QCOMPARE(f.controller.errorTextValue(), chinese ? QStringLiteral("无法重命名会话，请稍后重试。")
                                                        : QStringLiteral("Couldn't rename the conversation. Please try again."));
        // Row a had no title before, so a refused rename has to leave it without one and not with
        // "Nope".
        QVERIFY(!f.controller.summaries()[0].title);
        waitForTask(f.controller.softDelete(QStringLiteral("a")));
        QCOMPARE(f.controller.errorTextValue(), chinese ? QStringLiteral("无法删除会话，请稍后重试。")
                                                        : QStringLiteral("Couldn't delete the conversation. Please try again."));
        // The refused delete leaves a in first place. Only c, deleted before the failures were
        // staged, is gone.
        QCOMPARE(f.ids(), QStringList({ "a", "b", "d" }));
        QCOMPARE(f.resets.count(), 0);
    }

    void tenantEvents()
    {
        Fixture f;
        f.seedFour();
        QSignalSpy changed(f.controller.items(), &QAbstractItemModel::dataChanged);

        // UPDATE of a loaded row: replaced in place, no resort even when now pinned.
        f.staged.find("c")->operator[]("title") = "Renamed elsewhere";
        f.staged.find("c")->operator[]("pinned") = true;
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("UPDATE"), QStringLiteral("c")));
        QCOMPARE(f.ids(), QStringList({ "a", "b", "c", "d" }));
        QCOMPARE(f.controller.summaries()[2].title, std::optional<QString>(QStringLiteral("Renamed elsewhere")));
        // Title and pin changed together on the server, yet the row is replaced once and signals
        // once.
        QCOMPARE(changed.count(), 1);

        // UPDATE of a row that is not loaded: the first page again.
        f.staged.rows.insert(f.staged.rows.begin(), SessionsServer::row("n", "2026-01-05"));
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("UPDATE"), QStringLiteral("n")));
        // By now c is pinned on the server, yet it stays behind b: the reload shows the rows in
        // the order in which they are staged.
        QCOMPARE(f.ids(), QStringList({ "n", "a", "b", "c", "d" }));

        // 500: nothing changes; 404: the row goes.
        f.staged.failures.insert(QStringLiteral("GET one"), 500);
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("UPDATE"), QStringLiteral("a")));
        QCOMPARE(f.ids(), QStringList({ "n", "a", "b", "c", "d" }));
        // An event is not something the user asked for, so its failed request leaves no failure
        // text, unlike a failed load, pin, rename or delete.
        QCOMPARE(f.controller.errorTextValue(), QString());
        f.staged.failures.insert(QStringLiteral("GET one"), 404);
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("UPDATE"), QStringLiteral("a")));
        QCOMPARE(f.ids(), QStringList({ "n", "b", "c", "d" }));
        f.staged.failures.clear();

        // DELETE removes without a request; INSERT reloads; other ops do nothing.
        const auto requests = f.staged.requestLines().size();
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("DELETE"), QStringLiteral("b")));
        QCOMPARE(f.ids(), QStringList({ "n", "c", "d" }));
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("TRUNCATE"), QStringLiteral("c")));
        // Compared after both calls, so it covers DELETE and the unknown operation alike.
        QCOMPARE(f.staged.requestLines().size(), requests);
        f.staged.rows.insert(f.staged.rows.begin(), SessionsServer::row("m", "2026-01-06"));
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("INSERT"), QStringLiteral("m")));
        // Only the first id is compared. The DELETE event did not touch the staged rows, so b is
        // still among them and a reload can bring it back.
        QCOMPARE(f.ids().first(), QStringLiteral("m"));
        QCOMPARE(f.resets.count(), 0);
    }

    // A reload that starts while an older page is on its way wins: the older page
    // would otherwise bring back rows deleted in between.
    void laterReloadWins()
    {
        Fixture f;
        f.seedFour();
        f.staged.pageSize = 2;
        waitForTask(f.controller.loadInitial());
        // Delays only pages asked for with a cursor, so the reload started second can finish
        // before the older page.
        f.staged.slowCursorPagesMs = 1;
        auto more = f.controller.loadMore();
        auto reload = f.controller.loadInitial();
        waitForTask(std::move(reload));
        // The outdated load is awaited as well, so that its late answer has been dealt with before
        // the rows are compared. If it were applied, c and d would follow a and b.
        waitForTask(std::move(more));
        QCOMPARE(f.ids(), QStringList({ "a", "b" }));
        QVERIFY(!f.controller.isLoading());
    }

    void resolveTitleFromQml()
    {
        Fixture f;
        f.seedFour();
        waitForTask(f.controller.rename(QStringLiteral("a"), QStringLiteral("  Plans ")));
        // The blanks around the title are gone when it is read back.
        QCOMPARE(f.controller.resolveTitle("New conversation", "a", "WeChat Channel"), QStringLiteral("Plans"));
        QCOMPARE(f.controller.resolveTitle("New conversation", "", "WeChat Channel"), QStringLiteral("New conversation"));
        // An id that is not loaded gets a fixed text, not the one for a new conversation, which
        // belongs to the empty id.
        QCOMPARE(f.controller.resolveTitle("New conversation", "missing", "WeChat Channel"), QStringLiteral("Orvane"));
    }
};

QTEST_GUILESS_MAIN(TestSessionsController)
#include "tst_sessions_controller.moc"
