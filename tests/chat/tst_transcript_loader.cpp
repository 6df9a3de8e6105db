/*
 * Runs the transcript loader against a local server with prepared replies and checks the messages,
 * cursors and stored position it leaves behind. The loader has three ways in: the latest page, an
 * older page put in front, and a delta appended at the end. They share two cursors in the session
 * state: olderCursor says where the next older page begins, and lastUuid names the newest known
 * entry, from which a delta continues. A test sets the state, calls serve() with the reply, waits
 * for the task, then inspects the state and the request paths.
 */
#include "chat/application/transcript_loader.h"
#include "chat/data/last_seen_store.h"
#include "chat_test_support.h"
#include "core/prefs/preferences_store.h"
#include "support/wait_for.h"
#include "transcript_server.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Members are built from top to bottom and later ones use earlier ones: prefs needs the path of
// dir, api needs kernel.http, loader needs api and lastSeen, tester needs state. Reordering them
// would hand out references to members not yet built. Teardown runs in reverse, so dir goes last.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("p.ini"));
    TranscriptServer kernel;
    TranscriptApi api { kernel.http };
    // The callback captures this, so a Fixture has to stay where it was built; a moved or copied
    // one would read prefs through the old address.
    LastSeenStore lastSeen { [this] { return prefs; } };
    TranscriptLoader loader { api, lastSeen };
    SessionState state;
    QMetaObject::Connection worker = installDisplayWorker(state);
    QAbstractItemModelTester tester { state.displayItems(), QAbstractItemModelTester::FailureReportingMode::QtTest };

    // Even numbers become user messages and odd ones assistant messages, with ids such as "live3"
    // and texts such as "live 3". The delta tests depend on this pairing of role and text.
    void fill(int n)
    {
        ChatMessageList list;
        for (int i = 0; i < n; ++i)
            list.push_back(msg(QStringLiteral("live%1").arg(i), i % 2 ? MessageRole::assistant : MessageRole::user,
                { .text = QStringLiteral("live %1").arg(i) }));
        state.messages()->assign(list);
    }
    void latest() { waitForTask(loader.loadLatestInto(state, QStringLiteral("s1"))); }
    // The result tells whether the delta held anything showable, even if all of it was already on
    // screen.
    bool delta() { return waitForTask(loader.applyTenantDelta(state, QStringLiteral("s1"))); }
};

} // namespace

class TestTranscriptLoader : public QObject {
    Q_OBJECT

private slots:
    void latestPageKeepsTheLongerList_data()
    {
        QTest::addColumn<int>("onScreen");
        QTest::addColumn<int>("onPage");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("replaced");
        // The page shares no id with the screen in these rows, so the counts decide: a page
        // replaces the list when it is at least as long. 20 against 30 is kept, 20 against 20 is
        // replaced.
        QTest::newRow("30 shown, page of 20: kept") << 30 << 20 << 30 << false;
        QTest::newRow("30 shown, page of 40: replaced") << 30 << 40 << 40 << true;
        QTest::newRow("equal counts: replaced") << 20 << 20 << 20 << true;
        QTest::newRow("nothing shown") << 0 << 5 << 5 << true;
    }
    void latestPageKeepsTheLongerList()
    {
        QFETCH(int, onScreen);
        QFETCH(int, onPage);
        QFETCH(int, expected);
        QFETCH(bool, replaced);
        Fixture f;
        f.fill(onScreen);
        // The tool run and the permission request act as markers: they must vanish when the list
        // is replaced and survive when it is kept.
        f.state.toolRuns()->append(Json::object());
        f.state.setActivePermissionRequest(PermissionRequest { "s1", "r1", "Bash", Json::object(), std::nullopt });
        f.kernel.serve(transcriptPage(alternating(onPage), "e", "older-1"));

        f.latest();

        QCOMPARE(f.state.messages()->count(), expected);
        // Page entries have ids "e1", "e2" and so on, while filled ones start with "live", so the
        // first id tells which list won.
        QCOMPARE(f.state.messages()->at(0)->id.startsWith(QLatin1String("e")), replaced);
        QCOMPARE(f.state.toolRuns()->count(), replaced ? 0 : 1);
        QCOMPARE(bool(f.state.activePermissionRequest()), !replaced);
        // Either way the cursors follow the page.
        QCOMPARE(f.state.olderCursor, std::optional<QString>("older-1"));
        // With 30 shown and a page of 20 the screen keeps its own rows, yet lastUuid becomes
        // "e20", the last entry on the page.
        QCOMPARE(f.state.lastUuid, std::optional<QString>(QStringLiteral("e%1").arg(onPage)));
        QCOMPARE(f.lastSeen.read("s1"), f.state.lastUuid);
        QCOMPARE(f.kernel.paths(), QList<QByteArray> { "/v1/sessions/s1/transcript?limit=50&direction=before" });
        // Read straight from the preferences, past LastSeenStore, so a changed key name would fail
        // here even if the store still agreed with itself.
        QCOMPARE(f.prefs->getString("orvane.lastSeen.s1"), f.state.lastUuid);
    }

    // Rows the kernel never stored (an answer cut off by a lost connection and the
    // notice about it) give way to the stored page; rows of older pages stay.
    void latestPageReplacesRowsOnlyShownHere_data()
    {
        QTest::addColumn<QStringList>("shownIds");
        QTest::addColumn<QString>("nextCursor");
        QTest::addColumn<QStringList>("expectedIds");
        QTest::addColumn<QString>("expectedOlderCursor"); // empty: none
        // Five rows are shown and the page has only four, yet the page wins, because shared ids
        // take the place of the count rule. It has no next cursor, so the earlier "o0" is cleared.
        QTest::newRow("the page is the whole conversation")
            << QStringList { "e1", "e2", "e3", "live-answer", "live-notice" } << QString()
            << QStringList { "e1", "e2", "e3", "e4" } << QString();
        // The page starts at "e1", found at index 2. The two rows before it stay and everything
        // from there on gives way to the page, so seven rows become six. The cursor stays "o0",
        // since the page's own "o2" would lead back to rows already shown.
        QTest::newRow("the page starts at a shown row")
            << QStringList { "o1", "o2", "e1", "e2", "e3", "live-answer", "live-notice" } << QStringLiteral("o2")
            << QStringList { "o1", "o2", "e1", "e2", "e3", "e4" } << QStringLiteral("o0");
    }
    void latestPageReplacesRowsOnlyShownHere()
    {
        QFETCH(QStringList, shownIds);
        QFETCH(QString, nextCursor);
        QFETCH(QStringList, expectedIds);
        QFETCH(QString, expectedOlderCursor);
        Fixture f;
        ChatMessageList shown;
        for (const QString& id : shownIds)
            shown.push_back(msg(id, id == "live-notice" ? MessageRole::system : MessageRole::user, { .text = id }));
        f.state.messages()->assign(shown);
        // A known starting value, so that clearing the cursor and keeping it can be told apart.
        f.state.olderCursor = QStringLiteral("o0");
        f.kernel.serve(transcriptPage("u:q1 a:r1 u:q2 t:thinking", "e", nextCursor));

        f.latest();

        QStringList ids;
        for (const auto& m : f.state.messages()->list())
            ids << m->id;
        QCOMPARE(ids, expectedIds);
        QCOMPARE(f.state.messages()->last()->text, QStringLiteral("thinking"));
        QCOMPARE(f.state.olderCursor.value_or(QString()), expectedOlderCursor);
        QCOMPARE(f.state.lastUuid, std::optional<QString>("e4"));
        QCOMPARE(f.lastSeen.read("s1"), f.state.lastUuid);
    }

    void emptyPageClearsAndFallsBackToLastSeen()
    {
        Fixture f;
        f.lastSeen.write("s1", "seen-7");
        f.state.todos()->append(Json::object());
        f.kernel.serve(R"({"entries":[]})");
        f.latest();
        QCOMPARE(f.state.messages()->count(), 0);
        QCOMPARE(f.state.todos()->count(), 0);
        QCOMPARE(f.state.lastUuid, std::optional<QString>("seen-7"));
        QVERIFY(!f.state.olderCursor);
    }

    void failedLatestLoadKeepsTheScreen_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << QByteArray(R"({"error":{"code":"x","message":"down"}})") << 500;
        // The entry has no uuid, so the page already fails to parse. The next row does parse and
        // fails later, when a tool entry without an object message is mapped.
        QTest::newRow("malformed entry") << QByteArray(R"({"entries":[{"type":"user"}]})") << 200;
        QTest::newRow("tool entry without object") << QByteArray(R"({"entries":[{"uuid":"a","type":"tool","message":"x"}]})") << 200;
    }
    void failedLatestLoadKeepsTheScreen()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Fixture f;
        f.lastSeen.write("s1", "seen-7");
        f.fill(3);
        f.kernel.serve(body, status);
        f.latest();
        QCOMPARE(f.state.messages()->count(), 3);
        // Even a failed load fills an unset lastUuid from the store, so a later delta has a place
        // to start.
        QCOMPARE(f.state.lastUuid, std::optional<QString>("seen-7"));

        // A known lastUuid is not overwritten by the stored one.
        f.state.lastUuid = "newer";
        f.latest();
        QCOMPARE(f.state.lastUuid, std::optional<QString>("newer"));
    }

    void olderPagesArePrependedOneRequestAtATime()
    {
        Fixture f;
        f.kernel.serve(transcriptPage("u:c a:d", "new", "cur-1"));
        f.latest();
        // Attached after the latest load, so it counts only the changes made by loading older
        // entries.
        QSignalSpy loading(&f.state, &SessionState::isLoadingOlderChanged);

        f.kernel.serve(transcriptPage("u:a a:b", "old", "cur-2"));
        auto first = f.loader.loadOlderInto(f.state, "s1");
        // Started while the first is still pending. It must end without a request, or the same
        // page would be put in front twice.
        auto second = f.loader.loadOlderInto(f.state, "s1");
        QVERIFY(f.state.isLoadingOlder());
        waitForTask(std::move(second));
        waitForTask(std::move(first));

        // One request for the latest page and one for the older page.
        QCOMPARE(f.kernel.paths().size(), 2);
        QCOMPARE(f.kernel.paths().last(), QByteArray("/v1/sessions/s1/transcript?limit=50&cursor=cur-1&direction=before"));
        QCOMPARE(picture(f.state), (QStringList { "user:a", "assistant:b", "user:c", "assistant:d" }));
        QCOMPARE(f.state.olderCursor, std::optional<QString>("cur-2"));
        QVERIFY(!f.state.isLoadingOlder());
        // On and off once each; the second call must not toggle the flag.
        QCOMPARE(loading.size(), 2);
        // The newest known entry does not move backwards.
        QCOMPARE(f.state.lastUuid, std::optional<QString>("new2"));
    }

    void olderLoadWithoutCursorOrAfterFailure()
    {
        Fixture f;
        // No cursor means there is nothing older to ask for, so no request is sent.
        waitForTask(f.loader.loadOlderInto(f.state, "s1"));
        QCOMPARE(f.kernel.paths().size(), 0);

        f.state.olderCursor = "cur";
        f.kernel.serve(R"({"error":{"code":"x","message":"down"}})", 503);
        waitForTask(f.loader.loadOlderInto(f.state, "s1"));
        QVERIFY(!f.state.isLoadingOlder());
        // The cursor survives the failure, so the same page can be asked for again.
        QCOMPARE(f.state.olderCursor, std::optional<QString>("cur"));
    }

    void deltaSkipsWhatArrivedLive()
    {
        Fixture f;
        // 14 live entries "live 0" .. "live 13"; the last 12 are "live 2" .. "live 13".
        f.fill(14);
        f.state.lastUuid = "e5";
        // An entry is skipped when its role and text match one of the last 12 shown. "live 13",
        // "live 3" and "live 2" are in that window; "live 1" and "live 0" lie before it and are
        // appended again. The window is fixed before appending: otherwise adding "live 1" would
        // push "live 2" out and it would appear twice.
        f.kernel.serve(transcriptPage("a:live_1 a:live_13 a:live_3 u:live_2 u:live_0 u:new", "d"));

        QVERIFY(f.delta());
        // A delta sends lastUuid as its cursor and no direction parameter.
        QCOMPARE(f.kernel.paths(), QList<QByteArray> { "/v1/sessions/s1/transcript?limit=50&cursor=e5" });
        QCOMPARE(picture(f.state).mid(14), (QStringList { "assistant:live 1", "user:live 0", "user:new" }));
        QCOMPARE(f.state.lastUuid, std::optional<QString>("d6"));
        QCOMPARE(f.lastSeen.read("s1"), std::optional<QString>("d6"));
    }

    void deltaOfOnlyKnownEntriesStillAdvances()
    {
        Fixture f;
        f.fill(4);
        f.kernel.serve(transcriptPage("a:live_3", "d"));
        // Nothing is added, but the delta still reports true and moves lastUuid to "d1", so the
        // next request does not fetch the same entry again.
        QVERIFY(f.delta());
        QCOMPARE(f.state.messages()->count(), 4);
        QCOMPARE(f.state.lastUuid, std::optional<QString>("d1"));
        // The same text under another role is new.
        f.kernel.serve(transcriptPage("u:live_3", "e"));
        QVERIFY(f.delta());
        QCOMPARE(f.state.messages()->count(), 5);
        QCOMPARE(f.kernel.paths().last(), QByteArray("/v1/sessions/s1/transcript?limit=50&cursor=d1"));
    }

    void deltaWithNothingShowableReportsFalse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("empty page") << QByteArray(R"({"entries":[]})") << 200;
        // The entry has a valid uuid, but its type cannot be shown, so "z" must not become the new
        // lastUuid.
        QTest::newRow("only unknown types") << QByteArray(R"({"entries":[{"uuid":"z","type":"summary","message":"x"}]})") << 200;
        QTest::newRow("failure") << QByteArray("{}") << 500;
    }
    void deltaWithNothingShowableReportsFalse()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Fixture f;
        f.state.lastUuid = "e1";
        f.kernel.serve(body, status);
        QVERIFY(!f.delta());
        QCOMPARE(f.state.lastUuid, std::optional<QString>("e1"));
    }
};

QTEST_GUILESS_MAIN(TestTranscriptLoader)
#include "tst_transcript_loader.moc"
