// The switcher's ranking, find's counting and order, the conversation steps and
// the shortcut keys, over small fixtures.
#include "chat/application/display_item_list_model.h"
#include "chat/domain/chat_list_item.h"
#include "keys/application/conversation_finder.h"
#include "keys/application/conversation_steps.h"
#include "keys/application/quick_switcher_model.h"
#include "keys/domain/shortcut_catalog.h"
#include "keys/domain/title_matcher.h"
#include "sessions/application/session_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds small session lists and conversations in memory and checks the models and helpers for
// keyboard use against them. Session summaries feed a list model that the switcher and the
// neighbour steps read. Chat messages are grouped into display rows, which the finder and the
// last-answer helper search. Most tests set up the source model, attach the object under test,
// then change the query or the source and compare ids, counts and rows. The ids are built from
// turn numbers, so an expected match can be worked out by hand.
SessionSummary summary(const QString& id, const QString& title, bool pinned = false)
{
    SessionSummary s;
    s.sessionId = id;
    // An empty title leaves the field unset instead of storing an empty string, which gives the
    // ranking test its untitled session.
    if (!title.isEmpty())
        s.title = title;
    s.pinned = pinned;
    return s;
}

ChatMessagePtr entry(const QString& id, MessageRole role, const QString& text)
{
    return makeChatMessage(id, role, { .text = text });
}

// `turns` finished turns: the user's question, reasoning, a tool call and the answer.
ChatMessageList conversation(int turns, const QString& prefix = QStringLiteral("m"))
{
    ChatMessageList list;
    for (int i = 0; i < turns; ++i) {
        // The turn number and a one-letter suffix make the ids: with the default prefix, turn 74
        // gives m74u, m74t, m74c and m74a. A different prefix keeps the ids distinct when several
        // conversations are joined.
        const QString n = prefix + QString::number(i);
        list.push_back(entry(n + "u", MessageRole::user, QStringLiteral("Question %1 about apples").arg(i)));
        list.push_back(entry(n + "t", MessageRole::thinking, QStringLiteral("thinking of pears %1").arg(i)));
        // The word "Search" stands in the tool's name and not in its text, so a query for it shows
        // that names are searched too. The tool is marked completed to make the turn a finished
        // one.
        list.push_back(makeChatMessage(n + "c", MessageRole::tool,
            { .text = QStringLiteral("found %1").arg(i), .toolUseId = n, .toolName = QStringLiteral("Search"), .toolCompleted = true }));
        list.push_back(entry(n + "a", MessageRole::assistant, QStringLiteral("Answer %1: apples and Äpfel").arg(i)));
    }
    return list;
}

// Reads the ids through the model's own accessor, in row order, so one comparison checks both
// which sessions matched and how they rank.
QStringList ids(const QuickSwitcherModel& model)
{
    QStringList out;
    for (int i = 0; i < model.count(); ++i)
        out << model.sessionIdAt(i);
    return out;
}

} // namespace

class TestKeysLogic : public QObject {
    Q_OBJECT

private slots:
    void switcherRanking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The list, in its own order: a "Report", b "Quarterly report", c "Café
        // opening", d "项目计划 review", e untitled, f "Plan the report (draft)" pinned.
        QTest::newRow("empty keeps the list") << "" << QStringList { "a", "b", "c", "d", "e", "f" };
        QTest::newRow("exact title first") << "report" << QStringList { "a", "f", "b" };
        QTest::newRow("case-insensitive") << "REPORT" << QStringList { "a", "f", "b" };
        // Report starts with the query, so it leads. In f and b the match starts a later word;
        // they tie, and pinned f goes first although b precedes it in the list.
        QTest::newRow("prefix beats inner word") << "rep" << QStringList { "a", "f", "b" };
        QTest::newRow("inside a word") << "ter" << QStringList { "b" };
        QTest::newRow("start of a word") << "pla" << QStringList { "f" };
        QTest::newRow("diacritics folded") << "cafe" << QStringList { "c" };
        QTest::newRow("diacritics in query") << "CAFÉ OPEN" << QStringList { "c" };
        QTest::newRow("words in any order") << "report plan" << QStringList { "f" };
        // Chinese text is matched character by character, so the query finds the title although
        // its two words are swapped.
        QTest::newRow("chinese by characters, any order") << "计划项目" << QStringList { "d" };
        QTest::newRow("one chinese character") << "计" << QStringList { "d" };
        QTest::newRow("chinese and latin") << "review 项目" << QStringList { "d" };
        QTest::newRow("no match") << "zebra" << QStringList {};
        QTest::newRow("untitled by its fallback") << "untitled" << QStringList { "e" };
        // Report wins as a prefix match. In f, b and d the letter starts a later word: f leads
        // because it is pinned, and b and d keep the list's order.
        QTest::newRow("pinned first on ties, then the list's order") << "r" << QStringList { "a", "f", "b", "d" };
        QTest::newRow("every word must be there") << "the report" << QStringList { "f" };
    }
    void switcherRanking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        SessionListModel list;
        list.setAll({ summary("a", "Report"), summary("b", "Quarterly report"), summary("c", "Café opening"),
            summary("d", "项目计划 review"), summary("e", ""), summary("f", "Plan the report (draft)", true) });
        QuickSwitcherModel model;
        // Attached before the source and the query are set, so it checks the model's signals and
        // indexes through both changes and reports a breach as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUntitledText(QStringLiteral("(untitled)"));
        model.setSource(&list);
        model.setQuery(query);
        QCOMPARE(ids(model), expected);
    }

    void switcherFollowsTheList()
    {
        SessionListModel list;
        list.setAll({ summary("a", "Alpha"), summary("b", "Beta") });
        QuickSwitcherModel model;
        model.setSource(&list);
        model.setQuery(QStringLiteral("alp"));
        QCOMPARE(ids(model), QStringList { "a" });
        // The query stays set while the source changes. Both remaining matches are prefixes, so
        // they follow the new list order, c before a.
        list.setAll({ summary("b", "Beta"), summary("c", "Alpine"), summary("a", "Alpha") });
        QCOMPARE(ids(model), (QStringList { "c", "a" }));
        QCOMPARE(model.data(model.index(0), QuickSwitcherModel::TitleRole).toString(), QStringLiteral("Alpine"));
    }

    void matcherTerms()
    {
        // Covers four steps at once: outer spaces go, the full-width letter becomes a plain one,
        // case is folded, and the Chinese word splits into single characters.
        QCOMPARE(TitleMatcher(QStringLiteral("  Ｒeport  项目 ")).terms(), (QStringList { "report", "项", "目" }));
        // A query of nothing but spaces has no terms, so it counts as empty.
        QVERIFY(TitleMatcher(QStringLiteral("   ")).isEmpty());
        QCOMPARE(foldForMatch(QStringLiteral("Crème Brûlée")), QStringLiteral("creme brulee"));
    }

    void findCountsEveryLoadedEntry()
    {
        DisplayItemListModel rows;
        rows.setItems(groupForDisplay(conversation(75))); // 300 messages
        ConversationFinder finder;
        finder.setModel(&rows);
        QSignalSpy current(&finder, &ConversationFinder::currentChanged);

        finder.setQuery(QStringLiteral("apples"));
        // Each turn: the question and the answer.
        QCOMPARE(finder.count(), 150);
        // The position is counted from 1, for display as "1 of 150"; 0 is kept for no match, as
        // the end of this test shows.
        QCOMPARE(finder.current(), 1);
        // Numbered from the newest: the last answer first, then its question.
        QCOMPARE(finder.currentMessageId(), QStringLiteral("m74a"));
        QCOMPARE(finder.currentRow(), rows.count() - 1);
        finder.next();
        QCOMPARE(finder.currentMessageId(), QStringLiteral("m74u"));
        // The first step goes back from match 2 to 1, the second wraps around to the last, number
        // 150, which is the oldest.
        finder.previous();
        finder.previous();
        QCOMPARE(finder.current(), 150);
        QCOMPARE(finder.currentMessageId(), QStringLiteral("m0u"));
        QCOMPARE(finder.currentRow(), 0);
        QVERIFY(current.count() >= 4);

        // Reasoning and tool results are found in the working folds.
        finder.setQuery(QStringLiteral("PEARS 7"));
        QCOMPARE(finder.count(), 6); // 7 and 70 to 74
        QCOMPARE(finder.currentMessageId(), QStringLiteral("m74t"));
        // The prefix marks the key of a working fold, the row that gathers a turn's reasoning and
        // tool calls. The match is thus placed in a row that isn't a message of its own.
        QCOMPARE(finder.currentKey().left(2), QStringLiteral("w:"));
        // Counts the matches in that one row: the fold of turn 74 holds a single reasoning entry,
        // and the other five matches lie in the folds of other turns.
        QCOMPARE(finder.rowMatches(finder.currentKey()), 1);
        finder.setQuery(QStringLiteral("search"));
        QCOMPARE(finder.count(), 75);

        // Accents and case folded; several matches in one entry counted one by one.
        finder.setQuery(QStringLiteral("apfel"));
        QCOMPARE(finder.count(), 75);
        finder.setQuery(QStringLiteral("a"));
        // Every question has two of this letter and every folded answer four, so 75 turns give at
        // least 450. A count of matching entries could not exceed 300.
        QVERIFY(finder.count() > 300);

        // Clearing the query resets the whole state: no matches, position 0 and row -1, so a
        // caller must check the row before it uses it.
        finder.setQuery(QString());
        QCOMPARE(finder.count(), 0);
        QCOMPARE(finder.current(), 0);
        QCOMPARE(finder.currentRow(), -1);
    }

    // A streaming answer grows without redrawing its row; its live text tells the finder.
    void findCountsAStreamingAnswerAsItGrows()
    {
        ChatMessageList messages = conversation(2);
        const ChatMessagePtr answer = makeChatMessage(QStringLiteral("live"), MessageRole::assistant, { .streaming = true });
        answer->appendStreamed(u"The first words");
        messages.push_back(answer);
        DisplayItemListModel rows;
        rows.setItems(groupForDisplay(messages));
        GrowingText live;
        live.follow(answer->id, answer->text);
        ConversationFinder finder;
        finder.setModel(&rows);
        finder.setLiveText(&live);
        finder.setQuery(QStringLiteral("needle"));
        QCOMPARE(finder.count(), 0);

        // Set up before the text grows, so that the zero below proves the row was not announced as
        // changed and the finder must have learned of the new text elsewhere.
        QSignalSpy redrawn(&rows, &QAbstractItemModel::dataChanged);
        answer->appendStreamed(u", then a needle");
        answer->touchStreamedText();
        rows.setItems(groupForDisplay(messages));
        // Passes the grown text on under the same message id. This is the finder's cue to count
        // again, as the list gives none.
        live.follow(answer->id, answer->text);
        QCOMPARE(redrawn.count(), 0);
        // Counted again within the live text's recount interval.
        QTRY_COMPARE_WITH_TIMEOUT(finder.count(), 1, 5 * ConversationFinder::liveRecountMs);
        QCOMPARE(finder.currentMessageId(), QStringLiteral("live"));
    }

    void findKeepsItsPlaceWhileTheListGrows()
    {
        DisplayItemListModel rows;
        ChatMessageList messages = conversation(10);
        rows.setItems(groupForDisplay(messages));
        ConversationFinder finder;
        finder.setModel(&rows);
        finder.setQuery(QStringLiteral("question 3"));
        QCOMPARE(finder.count(), 1);
        const int row = finder.currentRow();
        // An older page in front moves the row, not the match.
        ChatMessageList grown = conversation(5, QStringLiteral("older"));
        // The older turns go in front, as they do when an earlier page loads, so every row that
        // was there moves down.
        grown.insert(grown.end(), messages.begin(), messages.end());
        rows.setItems(groupForDisplay(grown));
        // The finder holds on to the match by its message, not by its row or number; otherwise the
        // user would jump to another match when a page loads.
        QCOMPARE(finder.currentMessageId(), QStringLiteral("m3u"));
        QVERIFY(finder.currentRow() > row);
        QCOMPARE(finder.count(), 2); // "Question 3" of the older turns too
    }

    void findSearchesOlderPagesUntilFoundOrAtTheStart()
    {
        DisplayItemListModel rows;
        ChatMessageList pages[3] = { conversation(3, QStringLiteral("p2_")), conversation(3, QStringLiteral("p1_")),
            conversation(3, QStringLiteral("p0_")) };
        // The pages run from oldest to newest, and loading starts with the last one. The text is
        // in the oldest, so it takes two loads to reach it.
        pages[0].push_back(entry("needle", MessageRole::assistant, QStringLiteral("the hidden needle")));
        ChatMessageList loaded = pages[2];
        rows.setItems(groupForDisplay(loaded));
        int served = 0;
        ConversationFinder finder;
        finder.setModel(&rows);
        // Each request brings the next older page, or nothing past the start.
        connect(&finder, &ConversationFinder::loadOlderRequested, &finder, [&] {
            // The handler reports the start and the end of a load before it returns. The finder
            // can therefore ask for the next page from within the call, and searchOlder() comes
            // back with the whole search done.
            finder.setLoadingOlder(true);
            if (served < 2) {
                // With served at 0 this is pages[1], at 1 it is pages[0]. The page goes in front
                // of what is loaded, which keeps the list in time order.
                ChatMessageList next = pages[1 - served];
                next.insert(next.end(), loaded.begin(), loaded.end());
                loaded = next;
                rows.setItems(groupForDisplay(loaded));
            }
            ++served;
            finder.setLoadingOlder(false);
        });

        finder.setQuery(QStringLiteral("needle"));
        QCOMPARE(finder.count(), 0);
        // Older pages are offered while the query has no match and the start hasn't been reached;
        // a match or the start withdraws the offer.
        QVERIFY(finder.offerOlder());
        finder.searchOlder();
        QCOMPARE(served, 2);
        QCOMPARE(finder.count(), 1);
        QCOMPARE(finder.currentMessageId(), QStringLiteral("needle"));
        QVERIFY(!finder.searchingOlder());
        QVERIFY(!finder.offerOlder());

        finder.setQuery(QStringLiteral("nowhere"));
        QVERIFY(finder.offerOlder());
        finder.searchOlder();
        // Everything is loaded by now, so a single further request brings no new rows. The finder
        // takes that as the start and stops instead of asking again.
        QCOMPARE(served, 3);
        QVERIFY(finder.reachedStart());
        QVERIFY(!finder.offerOlder());
        QVERIFY(!finder.searchingOlder());

        // A host with no older page to load starts no load: that is the start too.
        ConversationFinder alone;
        alone.setModel(&rows);
        alone.setQuery(QStringLiteral("nowhere"));
        // Nothing answers this finder's request, so loading never begins. It must give up after
        // asking once rather than wait for an end that won't come.
        QSignalSpy asked(&alone, &ConversationFinder::loadOlderRequested);
        alone.searchOlder();
        QCOMPARE(asked.count(), 1);
        QVERIFY(alone.reachedStart());
        QVERIFY(!alone.searchingOlder());
    }

    void neighbours_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next") << "b" << 1 << "c";
        QTest::newRow("previous") << "b" << -1 << "a";
        QTest::newRow("past the end") << "c" << 1 << "";
        QTest::newRow("before the start") << "a" << -1 << "";
        // With no current session the step enters the list from its near end: down gives the
        // first, up the last. An id that isn't in the list is treated in the same way.
        QTest::newRow("none open, down") << "" << 1 << "a";
        QTest::newRow("none open, up") << "" << -1 << "c";
        QTest::newRow("not in the list") << "zz" << 1 << "a";
    }
    void neighbours()
    {
        QFETCH(QString, current);
        QFETCH(int, step);
        QFETCH(QString, expected);
        SessionListModel list;
        list.setAll({ summary("a", "A"), summary("b", "B"), summary("c", "C") });
        QCOMPARE(ConversationSteps::neighbour(&list, current, step), expected);
        SessionListModel empty;
        // An empty list gives an empty id for every row of the table, whichever session is current
        // and whichever way the step goes.
        QCOMPARE(ConversationSteps::neighbour(&empty, current, step), QString());
    }

    void lastAnswer()
    {
        DisplayItemListModel rows;
        ChatMessageList list = conversation(2);
        rows.setItems(groupForDisplay(list));
        QCOMPARE(ConversationSteps::lastAnswerText(&rows), QStringLiteral("Answer 1: apples and Äpfel"));
        // A streaming answer is not finished yet: the one before it counts.
        list.push_back(entry("q", MessageRole::user, QStringLiteral("more")));
        // The newest answer is marked as streaming and already has text, so the flag, and not an
        // empty text, is what makes it not count.
        list.push_back(makeChatMessage("s", MessageRole::assistant, { .text = QStringLiteral("half"), .streaming = true }));
        rows.setItems(groupForDisplay(list));
        QCOMPARE(ConversationSteps::lastAnswerText(&rows), QStringLiteral("Answer 1: apples and Äpfel"));
        DisplayItemListModel none;
        QCOMPARE(ConversationSteps::lastAnswerText(&none), QString());
        // The false result tells the caller that there was nothing to copy, so it can tell this
        // case from a successful copy.
        QVERIFY(!ConversationSteps::copyLastAnswer(&none));
    }

    void shortcutKeys_data()
    {
        // Keys, modifiers and actions are stored as plain integers and cast back in the test, so
        // the enums need no handling as table types.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("action");
        QTest::newRow("ctrl+/") << int(Qt::Key_Slash) << int(Qt::ControlModifier) << int(ShortcutAction::showSheet);
        QTest::newRow("ctrl+shift+/ (layouts with shifted slash)") << int(Qt::Key_Slash)
            << int(Qt::ControlModifier | Qt::ShiftModifier) << int(ShortcutAction::showSheet);
        QTest::newRow("f1") << int(Qt::Key_F1) << 0 << int(ShortcutAction::showSheet);
        QTest::newRow("ctrl+n") << int(Qt::Key_N) << int(Qt::ControlModifier) << int(ShortcutAction::newConversation);
        QTest::newRow("ctrl+k") << int(Qt::Key_K) << int(Qt::ControlModifier) << int(ShortcutAction::quickSwitcher);
        QTest::newRow("ctrl+f") << int(Qt::Key_F) << int(Qt::ControlModifier) << int(ShortcutAction::findInConversation);
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << int(ShortcutAction::stopOrClose);
        QTest::newRow("ctrl+shift+c") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << int(ShortcutAction::copyLastAnswer);
        QTest::newRow("alt+up") << int(Qt::Key_Up) << int(Qt::AltModifier) << int(ShortcutAction::previousConversation);
        QTest::newRow("alt+down") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(ShortcutAction::nextConversation);
        QTest::newRow("ctrl+,") << int(Qt::Key_Comma) << int(Qt::ControlModifier) << int(ShortcutAction::accountHub);
        // Keys a text field needs stay its own.
        QTest::newRow("ctrl+a") << int(Qt::Key_A) << int(Qt::ControlModifier) << int(ShortcutAction::none);
        QTest::newRow("ctrl+c") << int(Qt::Key_C) << int(Qt::ControlModifier) << int(ShortcutAction::none);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << int(ShortcutAction::none);
        QTest::newRow("shift+down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << int(ShortcutAction::none);
        // Modifiers must match exactly: an extra Shift turns a known shortcut into no action. The
        // slash is the exception, as some layouts need Shift to type it.
        QTest::newRow("ctrl+shift+n") << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << int(ShortcutAction::none);
        QTest::newRow("shift+escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << int(ShortcutAction::none);
    }
    void shortcutKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, action);
        QCOMPARE(int(shortcutActionFor(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)))), action);
    }
};

// Uses the full application macro, unlike a test that runs without a GUI, as keys and copying
// belong to the GUI side of Qt.
QTEST_MAIN(TestKeysLogic)
#include "tst_keys_logic.moc"
