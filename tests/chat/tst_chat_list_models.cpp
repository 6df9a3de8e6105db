/*
 * Checks that the chat list models report a change through narrow row signals, so that views keep
 * the rows that did not change. Tests alter a message or JSON list, or feed display items
 * directly, and read the signals back from a SignalLog. In Fixture the display rows are regrouped
 * from the message list, so one edit can show up in both logs. Signals from the setup must be
 * cleared with take() before the step being checked. Persistent indexes tell whether a row
 * survived, moved or was replaced, which a list of keys cannot show.
 */
#include "chat/application/display_item_list_model.h"
#include "chat/application/json_list_model.h"
#include "chat/application/message_list_model.h"
#include "chat/application/session_state.h"
#include "chat_test_support.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Records a model's structural and data signals as short strings:
// "+2..3" inserted, "-0..0" removed, "~1..1" changed, "reset".
class SignalLog : public QObject {
public:
    QStringList entries;
    explicit SignalLog(QAbstractItemModel* model)
    {
        // The log is the context object of these connections, so they end with it and the captured
        // this is not used after its destruction.
        connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int a, int b) { entries << QStringLiteral("+%1..%2").arg(a).arg(b); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int a, int b) { entries << QStringLiteral("-%1..%2").arg(a).arg(b); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
            entries << QStringLiteral("~%1..%2").arg(a.row()).arg(b.row());
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { entries << QStringLiteral("reset"); });
        // Moves are logged without a range, so a move still breaks any comparison with an exact
        // list of signals.
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] { entries << QStringLiteral("moved"); });
    }
    // Returns the entries and empties the log in one step, so the next comparison covers just the
    // signals sent since.
    QStringList take() { return std::exchange(entries, {}); }
};

// A session whose display rows follow its messages, with testers on every model.
struct Fixture {
    // Must stay the first member: the initializers below use it, and since members are destroyed
    // in reverse order, the logs and testers go before the models they watch.
    SessionState state;
    QMetaObject::Connection worker = installDisplayWorker(state);
    // The testers check the item model contract as signals arrive, and in QtTest mode a breach
    // fails the running test.
    QAbstractItemModelTester t1 { state.messages(), QAbstractItemModelTester::FailureReportingMode::QtTest };
    QAbstractItemModelTester t2 { state.displayItems(), QAbstractItemModelTester::FailureReportingMode::QtTest };
    QAbstractItemModelTester t3 { state.todos(), QAbstractItemModelTester::FailureReportingMode::QtTest };
    QAbstractItemModelTester t4 { state.toolRuns(), QAbstractItemModelTester::FailureReportingMode::QtTest };
    SignalLog rows { state.displayItems() };
    SignalLog messages { state.messages() };

    MessageListModel& m() { return *state.messages(); }
    QStringList keys() const { return state.displayItems()->keys(); }
};

} // namespace

class TestChatListModels : public QObject {
    Q_OBJECT

private slots:
    void growingAnAnswerRedrawsOnlyItsRow()
    {
        Fixture f;
        f.m().appendAll({ msg("u1", MessageRole::user, { .text = "hi" }),
            msg("a1", MessageRole::assistant, { .text = "He", .streaming = true }) });
        f.rows.take();
        f.messages.take();

        // The entry is edited through a pointer, which sends no signal by itself. touch() marks it
        // as changed and notifyChanged() then makes the model report marked entries, so the calls
        // belong in this order.
        ChatMessagePtr answer = f.m().last();
        answer->text += QStringLiteral("llo");
        answer->touch();
        f.m().notifyChanged();

        QCOMPARE(f.messages.take(), QStringList { "~1..1" });
        QCOMPARE(f.rows.take(), QStringList { "~1..1" });
        QCOMPARE(f.state.displayItems()->data(f.state.displayItems()->index(1), DisplayItemListModel::MessageRole)
                     .toMap()
                     .value("text")
                     .toString(),
            QStringLiteral("Hello"));

        // Nothing touched: no row is redrawn.
        f.m().notifyChanged();
        QCOMPARE(f.messages.take(), QStringList {});
        QCOMPARE(f.rows.take(), QStringList {});
    }

    void appendingAnEntryInsertsOneRow()
    {
        Fixture f;
        f.m().appendAll({ msg("u1", MessageRole::user, { .text = "hi" }),
            msg("t1", MessageRole::thinking, { .text = "hm", .streaming = true }) });
        f.rows.take();
        f.m().append(msg("a1", MessageRole::assistant, { .text = "x", .streaming = true }));
        // Rows 0 and 1 exist already, so the new entry is row 2. The row of the thinking, still
        // streaming, is not redrawn.
        QCOMPARE(f.rows.take(), QStringList { "+2..2" });
        QCOMPARE(f.keys(), (QStringList { "m:u1", "m:t1", "m:a1" }));
    }

    void aCallJoiningARunReplacesOnlyThatRow()
    {
        Fixture f;
        f.m().appendAll({ msg("u1", MessageRole::user, { .text = "hi" }), toolChip("c1"),
            msg("a1", MessageRole::assistant, { .streaming = true }) });
        QCOMPARE(f.keys(), (QStringList { "m:u1", "r:c1:c1:1", "m:a1" }));
        QPersistentModelIndex userRow = f.state.displayItems()->index(0);
        QPersistentModelIndex answerRow = f.state.displayItems()->index(2);
        // Clears the setup so the loop at the end sees only the join. That loop looks for "0..",
        // the mark of a signal starting at row 0 such as "~0..0"; with so few rows, no 10 can
        // match by mistake.
        f.rows.take();

        // Taking the empty answer out first puts c2 right behind c1. The run then spans both
        // calls, and its key goes from r:c1:c1:1 to r:c1:c2:2.
        f.m().removeAt(2);
        f.m().append(toolChip("c2"));
        f.m().append(msg("a2", MessageRole::assistant, { .streaming = true }));
        QCOMPARE(f.keys(), (QStringList { "m:u1", "r:c1:c2:2", "m:a2" }));
        QVERIFY(userRow.isValid());
        QCOMPARE(userRow.row(), 0);
        // a2 stands where a1 stood but is a different entry, so the index must turn invalid and
        // not pass over to it.
        QVERIFY(!answerRow.isValid());
        // The run's key changed, so its row was replaced; the user row was never touched.
        for (const QString& e : f.rows.take())
            QVERIFY2(!e.contains(QLatin1String("0..")), qPrintable(e));
    }

    void finishingATurnKeepsTheUserRowAndTheAnswerRow()
    {
        Fixture f;
        auto answer = msg("a1", MessageRole::assistant, { .text = "done", .streaming = true });
        f.m().appendAll({ msg("u0", MessageRole::user, { .text = "old" }), msg("u1", MessageRole::user, { .text = "hi" }),
            msg("t1", MessageRole::thinking, { .text = "hm" }), toolChip("c1"), answer });
        QCOMPARE(f.keys(), (QStringList { "m:u0", "m:u1", "m:t1", "r:c1:c1:1", "m:a1" }));
        QPersistentModelIndex earlier = f.state.displayItems()->index(0);
        QPersistentModelIndex user = f.state.displayItems()->index(1);
        QPersistentModelIndex answerRow = f.state.displayItems()->index(4);

        // Finishing the answer lets the grouping fold t1 and c1 into the single row w:t1:c1:2.
        // Five rows become four, and the answer moves from row 4 to row 3.
        answer->finish(QDateTime::currentDateTime());
        f.m().notifyChanged();

        QCOMPARE(f.keys(), (QStringList { "m:u0", "m:u1", "w:t1:c1:2", "m:a1" }));
        QCOMPARE(earlier.row(), 0);
        QCOMPARE(user.row(), 1);
        // The index survives only if the middle rows are replaced around the answer. A reset, or
        // rebuilding everything after the user row, would invalidate it.
        QVERIFY(answerRow.isValid());
        QCOMPARE(answerRow.row(), 3);
    }

    void olderPageAndEditTouchOnlyTheirEnds()
    {
        Fixture f;
        f.m().appendAll({ msg("u2", MessageRole::user, { .text = "b" }), msg("a2", MessageRole::assistant, { .text = "B" }),
            msg("u3", MessageRole::user, { .text = "c" }), msg("a3", MessageRole::assistant, { .text = "C" }) });
        f.rows.take();

        f.m().prepend({ msg("u1", MessageRole::user, { .text = "a" }), msg("a1", MessageRole::assistant, { .text = "A" }) });
        // Both older entries arrive as one range at the front. The four existing rows move down by
        // two without being redrawn.
        QCOMPARE(f.rows.take(), QStringList { "+0..1" });

        // There are six entries now, so cutting from 4 removes u3 and a3, rows 4 and 5, in one
        // signal.
        f.m().removeFrom(4);
        QCOMPARE(f.rows.take(), QStringList { "-4..5" });
        QCOMPARE(f.keys(), (QStringList { "m:u1", "m:a1", "m:u2", "m:a2" }));
    }

    void replacingTheWholeListKeepsRowsWithTheSameKey()
    {
        Fixture f;
        f.m().appendAll({ msg("x1", MessageRole::user, { .text = "a" }), msg("x2", MessageRole::assistant, { .text = "b" }) });
        QPersistentModelIndex first = f.state.displayItems()->index(0);
        f.rows.take();
        // The argument list is built before assign runs, so at(0) and at(1) still read the old
        // entries. Only x0 has a new key, which gives one insert and moves x1 from row 0 to row 1.
        f.m().assign({ msg("x0", MessageRole::system, { .text = "z" }), f.m().at(0), f.m().at(1) });
        QCOMPARE(f.rows.take(), QStringList { "+0..0" });
        QCOMPARE(first.row(), 1);
    }

    // Random lists against random successors: whatever the change, the rows end
    // up exactly as the grouping says, through row signals only.
    void randomSuccessionsMatchTheGrouping()
    {
        // The fixed seed repeats the same sequence on every run, so a failing round can be
        // reproduced.
        QRandomGenerator rng(20260101);
        DisplayItemListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalLog log(&model);
        // All rounds draw from these twelve entries, so successive lists overlap and have rows to
        // keep. Picks can repeat, which puts the same entry into one list twice.
        ChatMessageList pool;
        for (int i = 0; i < 12; ++i) {
            const MessageRole roles[] = { MessageRole::user, MessageRole::assistant, MessageRole::thinking,
                MessageRole::tool, MessageRole::system };
            const MessageRole role = roles[rng.bounded(5)];
            pool.push_back(role == MessageRole::tool ? toolChip(QStringLiteral("p%1").arg(i))
                                                     : msg(QStringLiteral("p%1").arg(i), role, { .text = "t" }));
        }
        for (int round = 0; round < 400; ++round) {
            ChatMessageList list;
            // Gives 0 to 9 entries, so changes to and from an empty list can come up too.
            const int n = int(rng.bounded(10));
            for (int i = 0; i < n; ++i)
                list.push_back(pool[rng.bounded(int(pool.size()))]);
            for (const auto& m : list) {
                // Flipping the flag changes a shared entry in place and can alter how it is
                // grouped. The flag stays with the pooled entry, so later rounds start from it.
                if (rng.bounded(4) == 0) {
                    m->streaming = !m->streaming;
                    m->touch();
                }
            }
            // The grouping is worked out here and handed straight to the model, without the
            // fixture's worker. What is checked is therefore only how setItems gets from the old
            // rows to the new ones.
            const auto expected = groupForDisplay(list);
            model.setItems(expected);
            QStringList keys;
            for (const auto& item : expected)
                keys << item.key;
            QCOMPARE(model.keys(), keys);
            for (int r = 0; r < model.count(); ++r)
                QCOMPARE(model.at(r).entryCount(), expected[size_t(r)].entryCount());
        }
        // A reset would also end with the right rows, but views would lose their selection and
        // persistent indexes, so none is allowed in any of the 400 rounds.
        QVERIFY(!log.entries.contains(QStringLiteral("reset")));
    }

    void jsonListSignalsOnlyChangedRows()
    {
        Fixture f;
        JsonListModel& todos = *f.state.todos();
        SignalLog log(&todos);
        const Json a = Json::parse(R"({"content":"a","status":"pending"})");
        const Json b = Json::parse(R"({"content":"b","status":"pending"})");
        const Json b2 = Json::parse(R"({"content":"b","status":"completed"})");
        const Json c = Json::parse(R"({"content":"c"})");
        todos.assign({ a, b });
        QCOMPARE(log.take(), QStringList { "+0..1" });
        // Row 0 is equal and stays silent, b2 differs from b at row 1, and c lies past the old
        // end. Going back to a alone then removes rows 1 and 2 as one range.
        todos.assign({ a, b2, c });
        QCOMPARE(log.take(), (QStringList { "~1..1", "+2..2" }));
        todos.assign({ a });
        QCOMPARE(log.take(), QStringList { "-1..2" });
        QCOMPARE(todos.data(todos.index(0), todos.roleNames().key("content")).toString(), QStringLiteral("a"));
        // The entry has no activeForm, and a missing member reads as an invalid QVariant, not as
        // an empty string.
        QCOMPARE(todos.data(todos.index(0), todos.roleNames().key("activeForm")), QVariant());
        QCOMPARE(todos.data(todos.index(0), JsonListModel::ItemRole).toMap().value("status").toString(), QStringLiteral("pending"));
    }

    void messageRolesReadTheEntry()
    {
        MessageListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.append(msg("t1", MessageRole::tool,
            { .text = "Tool: Read", .toolUseId = "c1", .toolName = "Read", .toolInput = Json::parse(R"({"path":"/x"})") }));
        const QHash<int, QByteArray> names = model.roleNames();
        // Looks the role up by its name, as QML does, so the test does not depend on role numbers.
        auto read = [&](const char* name) { return model.data(model.index(0), names.key(name)); };
        QCOMPARE(read("role").toString(), QStringLiteral("tool"));
        QCOMPARE(read("toolInput").toMap().value("path").toString(), QStringLiteral("/x"));
        // No token count was set, so the role gives an invalid QVariant; a 0 would look like a
        // real count.
        QCOMPARE(read("promptTokens"), QVariant());
        QCOMPARE(read("message").toMap().value("toolName").toString(), QStringLiteral("Read"));
    }

    // The doing line follows the input's own member order, which the maps the
    // views get do not keep; it is gone once the call has a result.
    void runningToolCarriesItsDoingLine()
    {
        MessageListModel model;
        model.append(msg("t1", MessageRole::tool,
            { .text = "Tool: Read", .toolUseId = "c1", .toolName = "Read",
                .toolInput = Json::parse(R"({"z":"first","a":"second"})") }));
        const int role = model.roleNames().key("toolDoing");
        // QVariantMap sorts its keys, so reading the converted input would find "a" first and
        // yield "second". Getting "first" shows that the line comes from the JSON in its own
        // order.
        const QVariantMap doing = model.data(model.index(0), role).toMap();
        QCOMPARE(doing.value("kind").toString(), QStringLiteral("generic"));
        QCOMPARE(doing.value("text").toString(), QStringLiteral("first"));
        // The whole-entry map must carry the same line, so that a view reading either role shows
        // the same thing.
        QCOMPARE(model.data(model.index(0), model.roleNames().key("message")).toMap().value("toolDoing").toMap(), doing);

        // The replacement keeps an input that could still yield "first", yet a completed call must
        // give no doing line.
        model.replaceAt(0, msg("t1", MessageRole::tool,
            { .text = "done", .toolUseId = "c1", .toolName = "Read", .toolInput = Json::parse(R"({"z":"first"})"),
                .toolCompleted = true }));
        QCOMPARE(model.data(model.index(0), role), QVariant());
    }
};

// Item models belong to Qt Core, so a main without a GUI application is enough here.
QTEST_GUILESS_MAIN(TestChatListModels)
#include "tst_chat_list_models.moc"
