/*
 * Tests how a flat list of chat messages becomes the rows of the chat view. build() makes messages
 * from a short layout text, groupForDisplay() turns them into rows, and keysOf() reduces the rows
 * to strings that a table can list. A row's key tells its kind and content: "m:" with one id for a
 * message, "r:" for a run of tool chips and "w:" for the working fold, the last two with first id,
 * last id and count. The remaining tests look at the message constructor, the chip rule and the
 * fields behind the keys.
 */
#include "chat/domain/chat_list_item.h"
#include "chat_test_support.h"

#include <QtTest>

namespace {

// Builds a list from a compact description: "u", "a", "t" (thinking), "v" (verify),
// "T" (tool chip), "V" (tool with a visual), "N" (tool without a name), "s";
// a trailing "*" marks the entry as streaming. Ids are the position: m0, m1, ...
ChatMessageList build(const QString& layout)
{
    ChatMessageList out;
    int n = 0;
    for (const QString& token : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The number rises with each token whatever its kind, so the ids in the expected keys can
        // be read off the layout by counting from 0.
        const QString id = QStringLiteral("m") + QString::number(n++);
        const bool streaming = token.endsWith(QLatin1Char('*'));
        const QChar k = token.at(0);
        ChatMessageInit init { .text = token, .streaming = streaming };
        // The role for "s", and for any letter that the chain below does not know.
        MessageRole role = MessageRole::system;
        if (k == QLatin1Char('u'))
            role = MessageRole::user;
        else if (k == QLatin1Char('a'))
            role = MessageRole::assistant;
        else if (k == QLatin1Char('t'))
            role = MessageRole::thinking;
        else if (k == QLatin1Char('v'))
            role = MessageRole::verify;
        else if (k == QLatin1Char('T') || k == QLatin1Char('V') || k == QLatin1Char('N')) {
            // "V" gets a name as well as a visual, so the visual is the one thing that sets it
            // apart from "T"; "N" lacks just the name.
            role = MessageRole::tool;
            if (k != QLatin1Char('N'))
                init.toolName = QStringLiteral("Read");
            if (k == QLatin1Char('V'))
                init.visualPackageJson = QStringLiteral("{\"v\":1}");
        }
        out.push_back(makeChatMessage(id, role, init));
    }
    return out;
}

// Adds the expanded hint to the key as a "+", so one comparison covers the order, the grouping and
// the hint: "m:m1+" is message m1 shown open.
QStringList keysOf(const std::vector<ChatListItem>& rows)
{
    QStringList out;
    for (const ChatListItem& row : rows)
        out << row.key + (row.expandedHint ? QStringLiteral("+") : QString());
    return out;
}

} // namespace

class TestDisplayGrouping : public QObject {
    Q_OBJECT

private slots:
    // The constructor stamps the start time when the message is created streaming, and leaves both
    // times unset otherwise. The time taken beforehand is a lower bound that needs no exact clock
    // value.
    void constructionSetsStreamStart()
    {
        const QDateTime before = QDateTime::currentDateTime();
        ChatMessage live(QStringLiteral("a"), MessageRole::assistant, { .streaming = true });
        QVERIFY(live.streamStartedAt);
        QVERIFY(*live.streamStartedAt >= before);
        QVERIFY(!live.streamEndedAt);

        ChatMessage still(QStringLiteral("b"), MessageRole::assistant, { .text = QStringLiteral("x") });
        QVERIFY(!still.streamStartedAt);
        QVERIFY(!still.streamEndedAt);
    }

    // A chip needs the tool role and a name and must have no visual; each negative row breaks one
    // of these conditions.
    void isToolChipRule_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("chip");
        QTest::newRow("named tool") << "T" << true;
        QTest::newRow("tool with visual") << "V" << false;
        QTest::newRow("tool without name") << "N" << false;
        QTest::newRow("assistant") << "a" << false;
    }
    void isToolChipRule()
    {
        QFETCH(QString, layout);
        QFETCH(bool, chip);
        QCOMPARE(isToolChip(*build(layout).front()), chip);

        // An empty visual package counts as none.
        auto emptyVisual = build(QStringLiteral("V")).front();
        emptyVisual->visualPackageJson = QString();
        QVERIFY(isToolChip(*emptyVisual));
    }

    // A user message begins a new turn. In these rows a turn with a streaming entry is live and
    // keeps its order, with neighbouring chips joined into runs. A finished turn gathers its
    // thinking, verify and chip entries into one fold, placed after the user message and before
    // the rest. So "u a T a T a" puts m2 and m4 into "w:m2:m4:2", ahead of the earlier m1. The
    // count is of folded entries, not of the span: in "u T V T a" the fold runs from m1 to m3 but
    // counts 2, as m2 stays outside.
    void grouping_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("keys"); // "+" after a key: expandedHint
        QTest::newRow("live turn: runs of chips, reasoning open")
            << "u t* T T T a*" << QStringList { "m:m0", "m:m1+", "r:m2:m4:3", "m:m5" };
        QTest::newRow("same turn finished: one working fold, then the answer")
            << "u t T T T a" << QStringList { "m:m0", "w:m1:m4:4", "m:m5" };
        QTest::newRow("finished turn without work has no fold") << "u a" << QStringList { "m:m0", "m:m1" };
        QTest::newRow("visual splits a live run and stays a message")
            << "u T V T a*" << QStringList { "m:m0", "r:m1:m1:1", "m:m2", "r:m3:m3:1", "m:m4" };
        QTest::newRow("visual never joins the working fold")
            << "u T V T a" << QStringList { "m:m0", "w:m1:m3:2", "m:m2", "m:m4" };
        QTest::newRow("answers interleaved with tools read as fold then answers")
            << "u a T a T a" << QStringList { "m:m0", "w:m2:m4:2", "m:m1", "m:m3", "m:m5" };
        QTest::newRow("unnamed tool and system notes stay messages")
            << "u N s v" << QStringList { "m:m0", "w:m3:m3:1", "m:m1", "m:m2" };
        QTest::newRow("first turn without a user message")
            << "a t u a*" << QStringList { "w:m1:m1:1", "m:m0", "m:m2", "m:m3" };
        QTest::newRow("only the live turn is unfolded")
            << "u t a u t* T" << QStringList { "m:m0", "w:m1:m1:1", "m:m2", "m:m3", "m:m4+", "r:m5:m5:1" };
        QTest::newRow("verify shown open while live") << "u v* a" << QStringList { "m:m0", "m:m1+", "m:m2" };
        QTest::newRow("empty") << "" << QStringList {};
    }
    void grouping()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, keys);
        QCOMPARE(keysOf(groupForDisplay(build(layout))), keys);
    }

    // Rows hold the same message objects as the list, in the field that fits their kind, and the
    // other fields stay empty. Here m2 and m3 form the run in row 2, which starts expanded because
    // the turn is live.
    void rowsCarryTheirEntries()
    {
        const ChatMessageList list = build(QStringLiteral("u t T T a*"));
        const auto rows = groupForDisplay(list);
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[0].kind(), ChatListItem::Kind::message);
        QCOMPARE(rows[0].message, list[0]);
        QCOMPARE(rows[2].kind(), ChatListItem::Kind::toolRun);
        QVERIFY(rows[2].runInitiallyExpanded);
        QCOMPARE(*rows[2].toolRun, (ChatMessageList { list[2], list[3] }));
        QVERIFY(!rows[0].toolRun && !rows[0].working && !rows[2].message && !rows[2].working);

        // The same kind of work without a streaming entry folds into row 1, between question and
        // answer, and starts closed. Its two entries are the thinking and the chip.
        const auto finished = groupForDisplay(build(QStringLiteral("u t T a")));
        QCOMPARE(finished[1].kind(), ChatListItem::Kind::working);
        QVERIFY(!finished[1].runInitiallyExpanded);
        QVERIFY(!finished[1].expandedHint);
        QCOMPARE(finished[1].entryCount(), 2);
    }

    // A group of one repeats its id as first and last. As the last id and the count are part of
    // the key, a run that grows gets a different one: "r:a:a:1" becomes "r:a:b:2".
    void toolRunKeyFormat()
    {
        const auto a = toolChip(QStringLiteral("a"));
        const auto b = toolChip(QStringLiteral("b"));
        QCOMPARE(ChatListItem::forToolRun({ a, b }).key, QStringLiteral("r:a:b:2"));
        QCOMPARE(ChatListItem::forWorking({ a }).key, QStringLiteral("w:a:a:1"));
        QCOMPARE(ChatListItem::forMessage(a).key, QStringLiteral("m:a"));
    }
};

QTEST_GUILESS_MAIN(TestDisplayGrouping)
#include "tst_display_grouping.moc"
