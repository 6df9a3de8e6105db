/*
 * Checks the functions that condense tool calls, composer content and connection state into what
 * the chat page shows. For the grouping and title tests, build() turns a compact layout into
 * messages whose ids are their positions, and the results are read back as an id with a count. The
 * remaining tests pass raw values straight to formatToolDoing, composerHasSendableContent and
 * connectivityBanner, where an empty expected kind stands for no result. Apart from the constant
 * kWords the tests share no state.
 */
#include "chat/domain/tool_doing.h"
#include "chat/presentation/logic/chat_page_logic.h"
#include "chat/presentation/logic/tool_activity.h"
#include "chat_test_support.h"

#include <QtTest>

namespace {

// Filled by position: the word for a tool, the mark for a failure, then reasoning and
// verification. Fixed words keep the expected titles independent of the translations.
const FoldWords kWords { QStringLiteral("Tool"), QStringLiteral("tried"), QStringLiteral("Reasoning"),
    QStringLiteral("Verified") };

// "Read", "Read!" (failed), "Read~" (running), "@t" thinking, "@v" verify, "@a" answer;
// ids are the position: m0, m1, ... Every other tool has finished.
ChatMessageList build(const QStringList& layout)
{
    ChatMessageList out;
    for (const QString& token : layout) {
        // Read before the message is appended, so the first token gets m0; reasoning, verification
        // and answers use up numbers as well.
        const QString id = QStringLiteral("m") + QString::number(out.size());
        if (token == QLatin1String("@t")) {
            out.push_back(msg(id, MessageRole::thinking, { .text = QStringLiteral("hm") }));
        } else if (token == QLatin1String("@v")) {
            out.push_back(msg(id, MessageRole::verify, { .text = QStringLiteral("ok") }));
        } else if (token == QLatin1String("@a")) {
            out.push_back(msg(id, MessageRole::assistant, { .text = QStringLiteral("answer") }));
        } else {
            QString name = token;
            const bool failed = name.endsWith(QLatin1Char('!'));
            const bool running = name.endsWith(QLatin1Char('~'));
            // The mark has to go before the name is used, otherwise "Read~" would count as a
            // different tool from "Read".
            if (failed || running)
                name.chop(1);
            // The two flags encode three states: completed, errored, or neither for a call that is
            // still running.
            out.push_back(makeChatMessage(id, MessageRole::tool,
                { .text = name, .toolUseId = id, .toolName = name, .toolCompleted = !failed && !running, .toolErrored = failed }));
        }
    }
    return out;
}

QStringList chipPicture(const std::vector<ToolChip>& chips)
{
    QStringList out;
    // A chip becomes the id of the message that represents it, an x and the number of merged
    // calls, as in "m1x2".
    for (const ToolChip& c : chips)
        out << c.message->id + QLatin1Char('x') + QString::number(c.count);
    return out;
}

} // namespace

class TestToolActivity : public QObject {
    Q_OBJECT

private slots:
    void sameToolMerges_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QStringList>("chips");
        // The last call of a run represents it: the two reads at m0 and m1 become m1 with a count
        // of 2.
        QTest::newRow("read read grep") << QStringList { "Read", "Read", "Grep" } << QStringList { "m1x2", "m2x1" };
        // Only neighbours merge. The grep in between keeps the two reads apart, although the tool
        // is the same.
        QTest::newRow("not adjacent") << QStringList { "Read", "Grep", "Read" } << QStringList { "m0x1", "m1x1", "m2x1" };
        QTest::newRow("one run") << QStringList { "Bash", "Bash", "Bash" } << QStringList { "m2x3" };
        QTest::newRow("names are case-sensitive") << QStringList { "Read", "read" } << QStringList { "m0x1", "m1x1" };
        QTest::newRow("empty") << QStringList {} << QStringList {};
    }
    void sameToolMerges()
    {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, chips);
        QCOMPARE(chipPicture(groupSameTool(build(layout))), chips);
    }

    void groupTitle_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("running");
        // With different tools the title gives the total number of calls, 3, and not the number of
        // distinct tools.
        QTest::newRow("mixed tools") << QStringList { "Read", "Read", "Grep" } << "Tool · 3" << false;
        QTest::newRow("one tool, live") << QStringList { "Read", "Read", "Read~" } << "Tool: Read ×3" << true;
        QTest::newRow("failed, none running") << QStringList { "Read", "Bash!" } << "Tool · 2 · tried" << false;
        // A failure is not mentioned while another call is running; "tried" appears once nothing
        // runs any more.
        QTest::newRow("failed while another runs") << QStringList { "Bash!", "Read~" } << "Tool · 2" << true;
        QTest::newRow("single failed call") << QStringList { "Bash!" } << "Tool: Bash ×1 · tried" << false;
    }
    void groupTitle()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, title);
        QFETCH(bool, running);
        const ChatMessageList messages = build(layout);
        QCOMPARE(toolGroupTitle(messages, kWords), title);
        QCOMPARE(toolGroupStatus(messages).running, running);
    }

    void foldTitle_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("title");
        // The fold title counts calls across all tools and names none of them, so two reads and a
        // grep become "Tool ×3".
        QTest::newRow("reasoning and three calls") << QStringList { "@t", "Read", "Read", "Grep" } << "Reasoning  ·  Tool ×3";
        // The parts keep a fixed order with the failure mark last, and a single call still shows
        // its count.
        QTest::newRow("everything, failed") << QStringList { "@t", "Bash!", "@v" } << "Reasoning  ·  Tool ×1  ·  Verified  ·  tried";
        QTest::newRow("only verification") << QStringList { "@v" } << "Verified";
        QTest::newRow("only tools") << QStringList { "Read", "Grep" } << "Tool ×2";
    }
    void foldTitle()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, title);
        QCOMPARE(workingFoldTitle(build(layout), kWords), title);
    }

    void foldEntries()
    {
        // Reasoning opens unfolded; each run of calls is merged on its own.
        const auto entries = workingFoldEntries(build({ "@t", "Read", "Read", "@v", "Read", "Grep" }));
        QStringList picture;
        // The plus sign marks entries that carry expandedHint.
        for (const FoldEntry& e : entries)
            picture << e.message->id + QLatin1Char('x') + QString::number(e.count) + (e.expandedHint ? "+" : "");
        // The verification at m3 splits the reads, so m4 is not added to the pair ending at m2.
        // The hint is set for the verification as well as for the reasoning.
        QCOMPARE(picture, (QStringList { "m0x1+", "m2x2", "m3x1+", "m4x1", "m5x1" }));
    }

    void doing_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("web search") << "web_search" << QByteArray(R"({"query":"qt"})") << "search" << "qt";
        // A prefix joined by double underscores does not hide the tool: the last part of the name
        // is enough to recognise it.
        QTest::newRow("namespaced search") << "mcp__web__search" << QByteArray(R"({"query":"q"})") << "search" << "q";
        QTest::newRow("fetch") << "WebFetch" << QByteArray("{\"url\":\"https://x\"}") << "fetch" << "https://x";
        QTest::newRow("fetch content") << "a__fetch_content" << QByteArray(R"({"url":"u"})") << "fetch" << "u";
        QTest::newRow("read") << "Read" << QByteArray(R"({"file_path":"/a"})") << "read" << "/a";
        QTest::newRow("write") << "Write" << QByteArray(R"({"file_path":"/b"})") << "edit" << "/b";
        // The description wins over the command even when it comes second, and the tool name is
        // matched without regard to case.
        QTest::newRow("bash description first") << "BASH" << QByteArray(R"({"command":"ls","description":"List"})") << "bash" << "List";
        QTest::newRow("bash command") << "Bash" << QByteArray(R"({"command":"ls -l"})") << "bash" << "ls -l";
        QTest::newRow("bash empty description") << "bash" << QByteArray(R"({"description":"","command":"ls"})") << "bash" << "ls";
        // For a search the pattern is shown, not the path, whichever comes first in the input.
        QTest::newRow("grep") << "Grep" << QByteArray(R"({"path":"/src","pattern":"TODO"})") << "grep" << "TODO";
        QTest::newRow("glob") << "Glob" << QByteArray(R"({"pattern":"*.cpp"})") << "glob" << "*.cpp";
        // Without file_path a read falls back to the first non-empty string: the number and the
        // empty "z" are passed over, and "/x" is taken. This needs a Json type that keeps the
        // order of keys; sorted keys would give "later".
        QTest::newRow("read without path: first string")
            << "Read" << QByteArray(R"({"limit":5,"z":"","path":"/x","a":"later"})") << "generic" << "/x";
        QTest::newRow("unknown tool") << "calendar" << QByteArray(R"({"when":"today"})") << "generic" << "today";
        // Nothing worth showing gives no result at all, rather than a generic entry with empty
        // text.
        QTest::newRow("no strings") << "calendar" << QByteArray(R"({"n":1,"s":""})") << "" << "";
        QTest::newRow("not an object") << "Read" << QByteArray(R"("x")") << "" << "";
    }
    void doing()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, input);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const std::optional<ToolDoing> d = formatToolDoing(tool, Json::parse(input.toStdString()));
        QCOMPARE(d ? toolDoingKindName(d->kind) : QString(), kind);
        QCOMPARE(d ? d->text : QString(), text);
    }

    void doingClipsByCharacters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        const QString eighty(80, QLatin1Char('q'));
        // The limit is 80 characters, and the ellipsis is added on top of them, so a clipped text
        // shows 81.
        QTest::newRow("100 letters") << QString(100, QLatin1Char('q')) << eighty + QStringLiteral("…");
        QTest::newRow("exactly 80") << eighty << eighty;
        // A flag is two code points and four code units, one character on screen.
        const QString flag = QStringLiteral("🇨🇳");
        // Eighty flags are 320 code units and still fit. A limit counted in code units would
        // already cut after 20 flags.
        QTest::newRow("80 flags") << flag.repeated(80) << flag.repeated(80);
        QTest::newRow("81 flags") << flag.repeated(81) << flag.repeated(80) + QStringLiteral("…");
        // A letter and its combining accent count as one character and must not be separated, so
        // 90 of them are cut to 80 whole pairs.
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("combining marks") << accented.repeated(90) << accented.repeated(80) + QStringLiteral("…");
    }
    void doingClipsByCharacters()
    {
        QFETCH(QString, query);
        QFETCH(QString, shown);
        // Building the object in code leaves the escaping to Json; toStdString() supplies the text
        // as UTF-8.
        Json input = Json::object();
        input["query"] = query.toStdString();
        QCOMPARE(formatToolDoing(QStringLiteral("web_search"), input)->text, shown);
    }

    void sendable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("text") << "hi" << false << true;
        QTest::newRow("spaced text") << "  hi \n" << false << true;
        QTest::newRow("white space") << " \n\t " << false << false;
        QTest::newRow("empty") << "" << false << false;
        // An attached image is enough by itself, even beside text that is only white space.
        QTest::newRow("image only") << "  " << true << true;
    }
    void sendable()
    {
        QFETCH(QString, text);
        QFETCH(bool, image);
        QFETCH(bool, sendable);
        QCOMPARE(composerHasSendableContent(text, image), sendable);
    }

    void banner_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("retry");
        QTest::newRow("connecting") << "connecting" << "" << "reconnecting" << false << false;
        // The last error matters only in the error state: a closed connection shows "reconnecting"
        // even with no_token recorded.
        QTest::newRow("closed") << "closed" << "no_token" << "reconnecting" << false << false;
        QTest::newRow("refreshing") << "refreshingAuth" << "" << "refreshing" << false << false;
        // The cause may carry a reason after a colon and is still recognised. Of the error rows
        // this is the one that offers no retry.
        QTest::newRow("expired with reason") << "error" << "auth_rejected:token_revoked" << "expired" << true << false;
        QTest::newRow("no token") << "error" << "no_token" << "lost" << true << true;
        QTest::newRow("other error") << "error" << "handshake_timeout" << "unreachable" << true << true;
        // A cause that is missing or not specially known ends up as "unreachable" with a retry.
        QTest::newRow("error without cause") << "error" << "" << "unreachable" << true << true;
        QTest::newRow("authed") << "authed" << "" << "" << false << false;
        // An old error left over in the idle state must not bring up a banner.
        QTest::newRow("idle") << "idle" << "no_token" << "" << false << false;
    }
    void banner()
    {
        QFETCH(QString, state);
        QFETCH(QString, lastError);
        QFETCH(QString, kind);
        QFETCH(bool, error);
        QFETCH(bool, retry);
        // Table cells cannot hold an absent value, so an empty string stands for no recorded error
        // and is turned into nullopt.
        const auto b = connectivityBanner(state, lastError.isEmpty() ? std::nullopt : std::optional<QString>(lastError));
        QCOMPARE(b ? connectivityBannerKindName(b->kind) : QString(), kind);
        QCOMPARE(b ? b->error : false, error);
        QCOMPARE(b ? b->retry : false, retry);
    }
};

QTEST_GUILESS_MAIN(TestToolActivity)
#include "tst_tool_activity.moc"
