// orvane-cli export end to end: a conversation through every demo scenario of the
// reference kernel, written as Markdown and as a web page.
#include "cli_e2e_support.h"

#include "kernel/kernel_test_socket.h"
#include "markdown/domain/markdown_parser.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Each text is sent as one turn in this order by initTestCase, and
// markdownHoldsTheWholeConversation then looks for the same texts in the same order, so an entry
// has to be something the export repeats verbatim.
const QStringList kScenarios { QStringLiteral("Hello there"), QStringLiteral("#markdown"), QStringLiteral("#tools"),
    QStringLiteral("#permission"), QStringLiteral("#subagent"), QStringLiteral("#question"), QStringLiteral("#todo"),
    QStringLiteral("#verify"), QStringLiteral("#revise"), QStringLiteral("#chart"), QStringLiteral("#app"),
    QStringLiteral("#error"), QStringLiteral("#ratelimit"), QStringLiteral("#controls"), QStringLiteral("#long 4"),
    QStringLiteral("#markdown again") };

// Formulas and code blocks of a parsed tree, as "tag|text" keys.
void collect(const markdown::MdNode& node, QStringList& into)
{
    // The tag is part of the key, so the same formula set inline and as a block gives two
    // different keys. The walk goes on below a match, and the Json overload does the same, so
    // nested nodes count alike on both sides.
    if (node.tag == QLatin1String("math-inline") || node.tag == QLatin1String("math-block") || node.tag == QLatin1String("pre"))
        into << node.tag + QLatin1Char('|') + node.textContent();
    for (const auto& child : node.children)
        collect(child, into);
}

// Counterpart for the JSON printed by the render command. It has to build exactly the keys of the
// MdNode overload, or missing() would report differences that lie in the key format alone.
void collect(const Json& node, QStringList& into)
{
    // Children can be bare strings, which carry no tag. value() throws on anything that is not an
    // object, so they have to be turned away before the tag is read.
    if (!node.is_object())
        return;
    const QString tag = QString::fromStdString(node.value("tag", ""));
    if (tag == QLatin1String("math-inline") || tag == QLatin1String("math-block") || tag == QLatin1String("pre")) {
        // A std::function because the lambda calls itself by name. It joins the strings depth
        // first: children "a", a node holding "b", and "c" give "abc".
        std::function<QString(const Json&)> text = [&](const Json& n) -> QString {
            if (n.is_string())
                return QString::fromStdString(n.get<std::string>());
            QString out;
            for (const Json& c : n.value("children", Json::array()))
                out += text(c);
            return out;
        };
        into << tag + QLatin1Char('|') + text(node);
    }
    for (const Json& child : node.value("children", Json::array()))
        collect(child, into);
}

// Every key of `expected` is in `found` at least as often.
QStringList missing(const QStringList& expected, QStringList found)
{
    // `found` is a copy that is used up: each match takes one entry out. With "pre|x" expected
    // twice and found once, the second lookup fails and "pre|x" is reported once. Keys left over
    // in `found` are ignored.
    QStringList lost;
    for (const QString& key : expected) {
        if (!found.removeOne(key))
            lost << key;
    }
    return lost;
}

} // namespace

// One conversation serves all the tests: initTestCase starts the kernel, plays the scenarios, then
// fetches the stored transcript and runs the Markdown export once. The two Markdown tests compare
// those results, while the others run further exports of their own. If initTestCase fails, Qt Test
// runs none of them.
class TestCliExport : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    KernelHttp _http;
    TestAccount _account;
    // Picked by the test, not handed out by the kernel; the first user_input carries it, and every
    // later turn and export refers to it.
    QString _sid;
    // Takes the exported files and, by default, the browser's profile and screenshot. It is
    // deleted together with the test object.
    QTemporaryDir _dir;
    // The conversation as the kernel stored it, the reference that the Markdown export is measured
    // against.
    ChatMessageList _stored;
    CliRun _markdown;

    CliRun _cli(QStringList args)
    {
        // The server option is put before the subcommand, so callers pass just the subcommand and
        // its own options.
        args = QStringList { QStringLiteral("--server"), _kernel.url().toString() } + args;
        return runCli(args, _account.email, _account.password);
    }

    // One turn, answering whatever the agent asks, up to its end.
    bool _turn(KernelSocket& socket, const QString& text)
    {
        socket.send(Json { { "type", "user_input" }, { "sessionId", toStd(_sid) }, { "text", toStd(text) },
            { "messageId", toStd(newSessionId()) } });
        for (;;) {
            // An error is accepted before the conversation is compared, while the other three
            // kinds must belong to this one. Anything else, such as a piece of the answer, does
            // not end the wait.
            const auto event = socket.waitFor([this](const Json& e) {
                const QString type = typeOf(e);
                if (type == QLatin1String("error"))
                    return true; // a rate limit names no conversation
                return json::string(e, "sessionId") == _sid
                    && (type == QLatin1String("permission_request") || type == QLatin1String("question_request")
                        || type == QLatin1String("message_stop"));
            },
                20000);
            // The 20 seconds apply to each wait, not to the turn: a turn that asks twice may wait
            // three times that long before it counts as failed.
            if (!event)
                return false;
            // Requests are answered with their own requestId and the loop waits again, because the
            // turn goes on afterwards. An error ends the turn as successfully as message_stop
            // does, which the #error and #ratelimit scenarios rely on.
            const QString type = typeOf(*event);
            if (type == QLatin1String("permission_request"))
                socket.send(Json { { "type", "permission_response" }, { "sessionId", toStd(_sid) },
                    { "requestId", (*event)["requestId"] }, { "decision", "allow" }, { "persistAs", "once" } });
            else if (type == QLatin1String("question_request"))
                socket.send(Json { { "type", "question_response" }, { "sessionId", toStd(_sid) },
                    { "requestId", (*event)["requestId"] }, { "answers", Json::object() } });
            else
                return true;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
        QVERIFY(_dir.isValid());
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        _account = signUp(_http, uniqueEmail(QStringLiteral("export")));
        QVERIFY(!_account.id.isEmpty());
        KernelSocket socket(_kernel.wsUrl());
        // The socket has to be open before it can authenticate, and authenticated before the first
        // turn; && keeps the second step from running when the first failed.
        QVERIFY(socket.open() && socket.authenticate(_account.accessToken));
        _sid = newSessionId();
        for (const QString& text : kScenarios)
            QVERIFY2(_turn(socket, text), qPrintable(text));
        // Fetched after the last turn has ended, so that it covers the same conversation as the
        // export below.
        _stored = kernelTranscript(_http, _account, _sid);
        // More than one page of 50, so that the export has to walk back through them.
        QVERIFY2(_stored.size() > 50, qPrintable(QString::number(_stored.size())));
        // Neither a format nor a file is named: Markdown is the default and arrives on standard
        // output, where the tests read it from _markdown.out.
        _markdown = _cli({ QStringLiteral("export"), QStringLiteral("--session"), _sid });
        QVERIFY2(_markdown.finished && _markdown.exitCode == 0, qPrintable(_markdown.describe()));
    }

    void markdownReadsBackWithEveryFormulaAndCodeBlock()
    {
        QStringList expected;
        for (const ChatMessagePtr& m : _stored) {
            // Tool runs are exported as quoted one-line entries, not as Markdown of their own, so
            // formulas or code in their text must not be expected back.
            if (m->role == MessageRole::tool)
                continue;
            for (const auto& node : markdown::parseMarkdown(m->text))
                collect(node, expected);
        }
        // Guards the comparison below: with no formulas or code blocks in the conversation,
        // nothing could be missing and the test would pass without checking anything.
        QVERIFY(expected.filter(QStringLiteral("math-block|")).size() > 1);
        QVERIFY(expected.filter(QStringLiteral("math-inline|")).size() > 1);
        QVERIFY(expected.filter(QStringLiteral("pre|")).size() > 1);

        const QString file = _dir.filePath(QStringLiteral("conversation.md"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(_markdown.out);
        // Closing flushes the buffered bytes; the render command is another process and could
        // otherwise read a file cut short.
        out.close();
        // Called without _cli: rendering gets no server and an empty email and password, and has
        // to succeed all the same.
        const CliRun render = runCli({ QStringLiteral("render"), file }, QString(), QString());
        QVERIFY2(render.finished && render.exitCode == 0, qPrintable(render.describe()));
        QStringList found;
        for (const Json& block : Json::parse(render.out.toStdString()))
            collect(block, found);
        const QStringList lost = missing(expected, found);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QStringLiteral("\n---\n"))));
    }

    // Every entry of every page is there, in order, with its role and time; tool runs are quoted lines.
    void markdownHoldsTheWholeConversation()
    {
        const QString md = QString::fromUtf8(_markdown.out);
        // Moves forward only, from one user text to the next, which is what checks the order. A
        // text that comes too early in the file is not found from here.
        qsizetype at = 0;
        for (const QString& text : kScenarios) {
            const qsizetype next = md.indexOf(QStringLiteral("### User · "), at);
            QVERIFY2(next >= 0, qPrintable(text));
            // A missing text gives -1, which is never greater than `next`, so the one comparison
            // covers both absence and order.
            at = md.indexOf(text, next);
            QVERIFY2(at > next, qPrintable(text));
        }
        int tools = 0;
        for (const ChatMessagePtr& m : _stored)
            tools += m->role == MessageRole::tool;
        QVERIFY(tools > 3);
        // MultilineOption lets ^ match at the start of each line; without it the pattern could
        // match once at most, at the very start of the document.
        QCOMPARE(md.count(QRegularExpression(QStringLiteral("^> Tool `"), QRegularExpression::MultilineOption)), tools);
        QVERIFY(md.contains(QStringLiteral(" failed: ")));
        QVERIFY(!md.contains(_account.accessToken));
        QVERIFY(!md.contains(_account.password));
    }

    void htmlIsSelfContainedAndOpensInABrowser()
    {
        const QString file = _dir.filePath(QStringLiteral("page.html"));
        const CliRun run = _cli({ QStringLiteral("export"), QStringLiteral("--session"), _sid, QStringLiteral("--format"),
            QStringLiteral("html"), QStringLiteral("-o"), file });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        // With -o the page goes to the file alone, and nothing of it may reach standard output.
        QVERIFY(run.out.isEmpty());
        QFile page(file);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());

        // This policy makes a browser refuse whatever it does not name: inline styles and data:
        // images are allowed, while scripts, fonts and requests are not. The checks below look at
        // the markup itself, so they hold without the policy.
        QVERIFY(html.contains(QStringLiteral("content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:\"")));
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QStringLiteral("<link"), Qt::CaseInsensitive));
        // Catches inline event handlers such as onclick="...", which would run code without any
        // script element.
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("\\son[a-z]+\\s*="), QRegularExpression::CaseInsensitiveOption)));
        // Only links may name another address; nothing is fetched from one.
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("\\b(src|srcset|action|data|poster)\\s*=\\s*[\"']?(https?:|//)"),
            QRegularExpression::CaseInsensitiveOption)));
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("url\\(\\s*[\"']?(https?:|//)"))));
        QVERIFY(!html.contains(QStringLiteral("<a href=\"javascript"), Qt::CaseInsensitive));
        QVERIFY(html.count(QStringLiteral("<svg ")) > 5);
        QVERIFY(!html.contains(_account.accessToken));

        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        // The skip comes after the checks of the markup, so those have already run on a machine
        // without the browser.
        if (chromium.isEmpty())
            QSKIP("chromium is not installed (scripts/setup installs it)");
        // When the variable is set, the screenshot outlives the test run; otherwise it goes into
        // the temporary folder and is deleted with it.
        const QString shot = QDir(qEnvironmentVariable("ORVANE_TEST_OUTPUT_DIR", _dir.path())).filePath(QStringLiteral("export_page.png"));
        // A screenshot left by an earlier run would satisfy the check that the browser wrote one.
        QFile::remove(shot);
        QProcess browser;
        browser.setProgram(chromium);
        browser.setArguments({ QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-sandbox"),
            QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + _dir.filePath(QStringLiteral("chromium")),
            // Any lookup the page attempted would fail instead of leaving the machine.
            QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"), QStringLiteral("--window-size=1000,1800"),
            QStringLiteral("--screenshot=") + shot, QUrl::fromLocalFile(file).toString() });
        browser.start();
        QVERIFY(browser.waitForFinished(60000));
        QVERIFY2(QFileInfo::exists(shot), browser.readAllStandardError().constData());
        const QImage image(shot);
        QVERIFY(!image.isNull());
        // Text and formulas were drawn: far more than a blank page's colours.
        QSet<QRgb> colours;
        // Every third pixel in both directions is enough to tell text from a blank page: a 1000 by
        // 1800 picture takes 334 times 600, or 200400, reads instead of 1.8 million.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }

    // A file is written whole or not at all, and a failure says why.
    void writeFailuresLeaveNothingHalfDone()
    {
        const QString existing = _dir.filePath(QStringLiteral("keep.md"));
        QFile keep(existing);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("old");
        keep.close();
        // A fresh id names no conversation, so the export fails with nothing to write. The old
        // content must still be there afterwards, which rules out emptying the target before the
        // conversation has been fetched.
        const CliRun unknown = _cli({ QStringLiteral("export"), QStringLiteral("--session"), newSessionId(),
            QStringLiteral("-o"), existing });
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("old"));
        keep.close();

        const QString nowhere = _dir.filePath(QStringLiteral("no/such/folder/out.md"));
        const CliRun unwritable = _cli({ QStringLiteral("export"), QStringLiteral("--session"), _sid, QStringLiteral("-o"), nowhere });
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY2(unwritable.err.contains("Cannot write"), unwritable.err.constData());
        QVERIFY(!QFileInfo::exists(nowhere));
        // The filter matches part of a name, so a temporary file such as "out.md.part" left in the
        // top folder would be noticed too.
        QCOMPARE(QDir(_dir.path()).entryList(QDir::Files).filter(QStringLiteral("out.md")).size(), 0);

        const CliRun usage = _cli({ QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("pdf") });
        // Wrong usage has its own exit code, 2, so that a caller can tell it from an export that
        // was tried and failed with 1.
        QCOMPARE(usage.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cli_export.moc"
