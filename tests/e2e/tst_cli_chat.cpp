// orvane-cli end to end: the real binary against the reference kernel.
#include "cli_e2e_support.h"

namespace {

// Serves two checks: the notice must appear on standard error after a drop, and its row is left
// out when printed rows are compared with the transcript.
const QString kLostNotice = QStringLiteral("Error: connection lost while waiting for a reply.");

} // namespace

// Runs the binary once or twice per test and judges it by exit code, standard output and standard
// error. QtTest runs the slots in the order they are declared, and the tests rely on it: the early
// ones fill _sessions, which sessionsListsTheConversations() reads. Tests that need a faulty or
// stopped kernel start their own, so the shared one stays usable.
class TestCliChat : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    KernelHttp _http;
    TestAccount _account;
    QStringList _sessions; // conversations the tests made, for the list
    QList<CliRun> _runs;   // every run, checked for secrets at the end

    // The two prepends run in reverse so that the option ends up in front of its value: { "chat",
    // "hi" } becomes { "--server", url, "chat", "hi" }. Runs should go through here, because only
    // those recorded in _runs are searched for secrets at the end.
    CliRun _cli(QStringList args, const QString& email, const QString& password, const QUrl& server)
    {
        args.prepend(server.toString());
        args.prepend(QStringLiteral("--server"));
        CliRun run = runCli(args, email, password);
        _runs << run;
        return run;
    }
    CliRun _cli(const QStringList& args) { return _cli(args, _account.email, _account.password, _kernel.url()); }

    // Printed rows and stored transcript hold the same entries, none lost, none twice.
    static void _compareWithTranscript(const QList<Json>& rows, const ChatMessageList& stored)
    {
        // A failed check returns from this helper only. The test is then marked as failed, but its
        // caller carries on with the next statement.
        QStringList printed;
        QSet<QString> ids;
        for (const Json& m : rowMessages(rows)) {
            const QString id = QString::fromStdString(m.value("id", ""));
            QVERIFY2(!ids.contains(id), qPrintable(QStringLiteral("entry %1 printed twice").arg(id)));
            ids.insert(id);
            // The id was recorded before this skip, so a notice printed twice under one id still
            // fails.
            if (m.value("role", "") == "system" && m.value("text", "") == kLostNotice.toStdString())
                continue; // the client's own notice, never stored
            printed << keyOf(m);
        }
        QStringList kept;
        for (const ChatMessagePtr& m : stored)
            kept << keyOf(*m);
        // Without this, a transcript that could not be fetched, which arrives as an empty list,
        // would match a run that printed no rows.
        QVERIFY(!kept.isEmpty());
        // Sorting makes this a comparison of contents, not of order. Repeated keys still count:
        // two equal Read entries on one side need two on the other.
        printed.sort();
        kept.sort();
        QCOMPARE(printed, kept);
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes QtTest skip the tests, so a missing binary is reported
        // once, with the path tried. With ORVANE_BIN_DIR unset that path is "/orvane-cli".
        QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        _account = signUp(_http, uniqueEmail(QStringLiteral("cli")));
        QVERIFY(!_account.id.isEmpty());
    }

    void plainAnswerStreamsToStandardOutput()
    {
        const CliRun run = _cli({ QStringLiteral("chat"), QStringLiteral("Tell me about tide pools") });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        const QString sid = run.sessionId();
        QVERIFY(!sid.isEmpty());
        _sessions << sid;

        // Standard output is exactly the answer the kernel kept; the rest went to standard error.
        const ChatMessageList stored = kernelTranscript(_http, _account, sid);
        QString answer;
        // Each assistant entry overwrites the one before, so the last one in the transcript is
        // what standard output must equal.
        for (const ChatMessagePtr& m : stored)
            if (m->role == MessageRole::assistant)
                answer = m->text;
        QVERIFY(answer.contains(QLatin1String("tide pools")));
        // Only whitespace at the two ends may differ. Any thinking or status text mixed into
        // standard output would break the equality.
        QCOMPARE(QString::fromUtf8(run.out).trimmed(), answer.trimmed());
        QVERIFY2(run.err.contains("[thinking] "), run.err.constData());
        QVERIFY2(run.err.contains("[done] prompt tokens "), run.err.constData());
    }

    void toolsEndAsJsonRowsThatMatchTheTranscript()
    {
        const CliRun run = _cli({ QStringLiteral("chat"), QStringLiteral("--json"), QStringLiteral("#tools") });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        const QString sid = run.sessionId();
        _sessions << sid;

        const QList<Json> rows = run.jsonLines();
        QVERIFY(rows.size() >= 3);
        for (const Json& row : rows)
            QVERIFY2(row.is_object() && row.contains("key") && row["messages"].is_array(), row.dump().c_str());
        // The first row must be the user's own message, so a reader of the rows gets the question
        // as well as the answer.
        const Json& opening = rows.first()["messages"][0];
        QVERIFY(opening.value("role", "") == "user");
        QVERIFY(opening.value("text", "") == "#tools");
        // A row that opens with a message takes its key from that message's id: id "abc" gives
        // "m:abc".
        QVERIFY(rows.first().value("key", "") == "m:" + opening.value("id", ""));

        QStringList tools;
        QStringList errored;
        for (const Json& m : rowMessages(rows)) {
            if (m["role"] != "tool")
                continue;
            tools << QString::fromStdString(m.value("toolName", ""));
            // No tool may be left half done in the printed rows: each has either completed or
            // failed.
            QVERIFY(m["toolCompleted"].get<bool>() || m["toolErrored"].get<bool>());
            if (m["toolErrored"].get<bool>())
                errored << QString::fromStdString(m.value("toolName", ""));
        }
        // Unlike the transcript comparison, this one is strict about order, and the two Read calls
        // must stay separate entries.
        QCOMPARE(tools, QStringList({ "web_search", "Read", "Read", "Grep", "Bash" }));
        // Only Bash fails, and the run still exits with 0: a failed tool does not make the command
        // fail.
        QCOMPARE(errored, QStringList { "Bash" });
        const Json& last = rows.last()["messages"].back();
        QVERIFY(last.value("role", "") == "assistant");
        QVERIFY(last.value("completionTokens", 0) > 0);

        // Tool activity went to standard error, the rows alone to standard output.
        QVERIFY2(run.err.contains("[tool] web_search"), run.err.constData());
        QVERIFY2(run.err.contains("[tool] Bash failed"), run.err.constData());
        _compareWithTranscript(rows, kernelTranscript(_http, _account, sid));
    }

    void permissionIsAnsweredAsTold_data()
    {
        // The rows cover both spellings of the option, "--approve once" and "--approve=session".
        // Without the option the outcome is the same as deny, and only the text on standard error
        // tells the two apart.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("bashErrored");
        QTest::addColumn<QString>("said");
        QTest::newRow("once") << QStringList { "--approve", "once" } << false << "[permission] Bash {";
        QTest::newRow("session") << QStringList { "--approve=session" } << false << ": allowed (session)";
        QTest::newRow("deny") << QStringList { "--approve", "deny" } << true << ": denied\n";
        QTest::newRow("not told") << QStringList {} << true << ": denied (no --approve given)";
    }

    void permissionIsAnsweredAsTold()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, bashErrored);
        QFETCH(QString, said);
        // The flags go between the command and the message, so "once" yields chat --json --approve
        // once #permission.
        const CliRun run = _cli(QStringList { "chat", "--json" } + flags + QStringList { "#permission" });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        _sessions << run.sessionId();
        QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());

        // Stays empty if no Bash entry was printed, which fails below instead of passing
        // unnoticed. If there were several, the last would be judged.
        std::optional<Json> bash;
        for (const Json& m : rowMessages(run.jsonLines()))
            if (m["role"] == "tool" && m["toolName"] == "Bash")
                bash = m;
        QVERIFY(bash);
        // The default is the opposite of what is expected, so an entry without the field fails:
        // when false is expected, a missing toolErrored reads as true.
        QCOMPARE(bash->value("toolErrored", !bashErrored), bashErrored);
        QCOMPARE(QString::fromStdString(bash->value("text", "")),
            bashErrored ? QStringLiteral("Permission denied by the user") : QStringLiteral("Removed ./build (124 files)"));
        _compareWithTranscript(run.jsonLines(), kernelTranscript(_http, _account, run.sessionId()));
    }

    void questionIsAnsweredOrSkipped_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("inAnswer");
        QTest::addColumn<QString>("said");
        // Each --answer holds the question and its answer joined by "=". Two questions are
        // answered here, and the third must be named on standard error as left open.
        QTest::newRow("answered") << QStringList { "--answer", "Which city should the trip go to?=Kyoto", "--answer",
            "What do you enjoy?=Food, Hiking" }
                                  << QStringList { "| Which city should the trip go to? | Kyoto |",
                                         "| What do you enjoy? | Food, Hiking |" }
                                  << "[question] not answered: Anything else I should know?";
        // An answer to a question that was not asked counts for nothing, so the outcome is the
        // same as giving no --answer at all.
        QTest::newRow("skipped") << QStringList { "--answer", "Some other question?=Yes" }
                                 << QStringList { "You skipped the questions" } << "[question] skipped (no --answer given)";
    }

    void questionIsAnsweredOrSkipped()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, inAnswer);
        QFETCH(QString, said);
        const CliRun run = _cli(QStringList { "chat" } + flags + QStringList { "#question" });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        _sessions << run.sessionId();
        QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
        // The answers are looked for in the reply on standard output, which shows that they
        // reached the kernel and were not just accepted by the command line.
        for (const QString& part : inAnswer)
            QVERIFY2(run.out.contains(part.toUtf8()), run.out.constData());
    }

    void resumedConversationKeepsItsHistory()
    {
        const CliRun first = _cli({ "chat", "First things first" });
        QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
        const QString sid = first.sessionId();
        _sessions << sid;

        // The second run is a new process that knows the conversation only by its id, so the
        // earlier messages it prints must come from the kernel.
        const CliRun second = _cli({ "chat", "--session", sid, "--json", "And then?" });
        QVERIFY2(second.finished && second.exitCode == 0, qPrintable(second.describe()));
        QCOMPARE(second.sessionId(), sid);
        QStringList users;
        for (const Json& m : rowMessages(second.jsonLines()))
            if (m["role"] == "user")
                users << QString::fromStdString(m.value("text", ""));
        // Rows cover the whole conversation and not just the new exchange. A first message that
        // was lost or repeated changes this list.
        QCOMPARE(users, QStringList({ "First things first", "And then?" }));
        _compareWithTranscript(second.jsonLines(), kernelTranscript(_http, _account, sid));
    }

    void sessionsListsTheConversations()
    {
        // Filled by the tests above. Run alone, this test has no conversations to look for and
        // stops here.
        QVERIFY(!_sessions.isEmpty());
        const CliRun json = _cli({ "sessions", "--json" });
        QVERIFY2(json.finished && json.exitCode == 0, qPrintable(json.describe()));
        QStringList listed;
        for (const Json& item : json.jsonLines())
            listed << QString::fromStdString(item.value("sessionId", ""));
        // Requires the noted conversations to be present but allows others in the list.
        for (const QString& sid : std::as_const(_sessions))
            QVERIFY2(listed.contains(sid), qPrintable(sid));

        const CliRun text = _cli({ "sessions" });
        QVERIFY2(text.exitCode == 0, qPrintable(text.describe()));
        const QStringList lines = QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Text and JSON must list the same number of conversations, one line each, so a title that
        // broke onto a second line would fail here.
        QCOMPARE(int(lines.size()), int(listed.size()));
        // The tab ties the match to a complete id followed by a separator, not to the beginning of
        // a longer one.
        for (const QString& sid : std::as_const(_sessions))
            QVERIFY(text.out.contains(sid.toUtf8() + '\t'));
    }

    void failuresEndWithOneLineAndNonZero_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withCredentials");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // An empty password column stands for the account's real password, so only this row signs
        // in with a wrong one. Exit code 1 goes with a refused sign-in, and 2 with a command line,
        // environment or image file the program cannot use.
        QTest::newRow("wrong password") << QStringList { "chat", "hi" } << true << "wrong horse battery" << 1
                                        << "orvane-cli: sign-in failed: ";
        QTest::newRow("no credentials") << QStringList { "sessions" } << false << "" << 2
                                        << "orvane-cli: set ORVANE_EMAIL and ORVANE_PASSWORD to sign in";
        QTest::newRow("unknown command") << QStringList { "dance" } << true << "" << 2 << "orvane-cli: unknown command dance";
        QTest::newRow("no text") << QStringList { "chat" } << true << "" << 2 << "orvane-cli: chat needs a message text";
        QTest::newRow("bad approve") << QStringList { "chat", "--approve", "maybe", "hi" } << true << "" << 2
                                     << "orvane-cli: --approve takes once, session, always or deny";
        QTest::newRow("missing image") << QStringList { "chat", "--image", "/nonexistent/x.png", "hi" } << true << "" << 2
                                       << "orvane-cli: cannot read the image /nonexistent/x.png";
    }

    void failuresEndWithOneLineAndNonZero()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, withCredentials);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const QString pw = password.isEmpty() ? _account.password : password;
        // Null strings, not empty ones: cliEnvironment() drops both variables and sets them again
        // only for non-null values, so this run sees neither, even if the developer's shell has
        // them.
        const CliRun run = withCredentials ? _cli(args, _account.email, pw, _kernel.url()) : _cli(args, QString(), QString(), _kernel.url());
        QVERIFY2(run.finished, qPrintable(run.describe()));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said.toUtf8()), qPrintable(run.describe()));
        // A script that reads standard output must get nothing from a failed run.
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.contains(pw.toUtf8()));
    }

    void unreachableServerFails()
    {
        // A port nobody listens on: a closed kernel's.
        KernelProcess other;
        QVERIFY2(other.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(other.error()));
        // The address is taken while the kernel runs, because it is needed after the stop.
        const QUrl gone = other.url();
        QVERIFY(other.stop());
        const CliRun run = _cli({ "sessions" }, _account.email, _account.password, gone);
        QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.describe()));
        // Only the last line is checked, so connection messages may come before the final error.
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        QVERIFY2(lines.last().startsWith("orvane-cli: sign-in failed: "), run.err.constData());
    }

    void dropMidAnswerEndsWithNoticeAndAWholeTranscript()
    {
        // The fault applies to the whole process, so this test has its own kernel. Accounts belong
        // to one kernel, hence the separate sign-up.
        KernelProcess dropping;
        QVERIFY2(dropping.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--fault-drop-after"),
                     QStringLiteral("5") }),
            qPrintable(dropping.error()));
        KernelHttp http(dropping.url());
        const TestAccount account = signUp(http, uniqueEmail(QStringLiteral("drop")));
        QVERIFY(!account.id.isEmpty());

        const CliRun run = _cli({ "chat", "--json", "#markdown" }, account.email, account.password, dropping.url());
        // 3 sets a lost connection apart from a failed sign-in (1) and wrong usage (2), even
        // though the conversation was recovered.
        QVERIFY2(run.finished && run.exitCode == 3, qPrintable(run.describe()));
        QVERIFY2(run.err.contains(("[notice] " + kLostNotice).toUtf8()), run.err.constData());
        QVERIFY2(run.err.contains("[connection] back; reloading the conversation"), run.err.constData());
        // After trimming, this sentence has to be the very end of standard error, behind the
        // notice and the reconnection message.
        QVERIFY2(run.err.trimmed().endsWith("orvane-cli: the connection was lost during the answer; the conversation was reloaded"),
            run.err.constData());

        const ChatMessageList stored = kernelTranscript(http, account, run.sessionId());
        QVERIFY(!stored.empty());
        // The kernel finished the answer although the client was cut off, so the reloaded rows can
        // be held against a complete text.
        QVERIFY(stored.back()->text.endsWith(QLatin1String("That is the whole tour.")));
        // The printed rows may also hold the lost-connection notice, which the comparison leaves
        // out because the kernel has no such entry.
        _compareWithTranscript(run.jsonLines(), stored);
    }

    // A kernel that cuts its texts every N UTF-16 code units splits emoji and the
    // flag into halves sent in separate frames; the answer still arrives whole.
    void answerCutByCodeUnitsArrivesWhole_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<bool>("json");
        // With one unit per piece, the two halves of each surrogate pair are always apart. With
        // three, a pair is split only where its first half is the third unit of a piece, so whole
        // and broken pairs are mixed.
        QTest::newRow("one unit") << 1 << false;
        QTest::newRow("three units, rows") << 3 << true;
    }
    void answerCutByCodeUnitsArrivesWhole()
    {
        QFETCH(int, units);
        QFETCH(bool, json);
        KernelProcess cutting;
        QVERIFY2(cutting.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--fault-utf16-pieces"),
                     QString::number(units) }),
            qPrintable(cutting.error()));
        KernelHttp http(cutting.url());
        const TestAccount account = signUp(http, uniqueEmail(QStringLiteral("cut")));
        QVERIFY(!account.id.isEmpty());

        const QStringList args = json ? QStringList { "chat", "--json", "Say something" } : QStringList { "chat", "Say something" };
        const CliRun run = _cli(args, account.email, account.password, cutting.url());
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        const ChatMessageList stored = kernelTranscript(http, account, run.sessionId());
        QString answer;
        for (const ChatMessagePtr& m : stored)
            if (m->role == MessageRole::assistant)
                answer = m->text;
        // Checked on the kernel's copy first, so the comparisons below measure the printed text
        // against an intact original.
        QVERIFY2(answer.contains(QString::fromUtf8("😀🎉👍🏽🚀🧪 and the flag 🇨🇳 too, as does 中文.")), qPrintable(answer));
        if (json) {
            _compareWithTranscript(run.jsonLines(), stored);
        } else {
            QCOMPARE(QString::fromUtf8(run.out).trimmed(), answer.trimmed());
            QVERIFY2(run.err.contains(QString::fromUtf8("[thinking] The message starts with no scenario keyword, so I'll quote it and answer briefly 🙂.").toUtf8()),
                run.err.constData());
        }
        // These three bytes are U+FFFD in UTF-8, the character a decoder puts in place of broken
        // text. One half converted on its own could leave it behind.
        QVERIFY(!run.out.contains("\xEF\xBF\xBD") && !run.err.contains("\xEF\xBF\xBD")); // no U+FFFD anywhere
        QVERIFY(cutting.stop());
    }

    void cleanupTestCase()
    {
        // Nothing any run printed carries the password or a token.
        for (const CliRun& run : std::as_const(_runs)) {
            // Both streams are searched, because diagnostics on standard error could give away a
            // secret as easily as the answer could.
            const QByteArray all = run.out + run.err;
            QVERIFY(!all.contains(_account.password.toUtf8()));
            // JSON web tokens usually begin with these letters, so this also catches tokens the
            // test does not hold itself.
            QVERIFY(!all.contains("eyJ"));
            // An empty byte array is contained in every other one, so without this condition an
            // account with no refresh token would fail here.
            if (!_account.refreshToken.isEmpty())
                QVERIFY(!all.contains(_account.refreshToken.toUtf8()));
        }
    }
};

// The tests only start processes and talk to them, so a core application is enough and no display
// is needed.
QTEST_GUILESS_MAIN(TestCliChat)
#include "tst_cli_chat.moc"
