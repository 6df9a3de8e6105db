// orvane-cli against a kernel that answers through a model server (a fake one in this test).
#include "cli_e2e_support.h"
#include "kernel/fake_model_server.h"

namespace {

using Fake = FakeModelServer;

// The expected texts hold characters outside ASCII, such as the multiplication sign and an emoji,
// so the literals are decoded explicitly as UTF-8.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// A calculator call in fragments, then the answer that uses its result.
void enqueueCalculation(FakeModelServer& model)
{
    // The arguments arrive in two pieces that join to {"expression":"6*7"}. The id and the name
    // come with the first piece alone; the second belongs to the same call through its index 0.
    model.enqueue({ 200, { Fake::reasoning(s("Arithmetic: ")), Fake::reasoning(s("use the calculator.")), Fake::content(s("Let me compute. ")),
                          Fake::toolCall(0, s("call_1"), s("calculator"), s("{\"expression\":")), Fake::toolCall(0, {}, {}, s("\"6*7\"}")),
                          Fake::finish(s("tool_calls")), Fake::usage(60, 20), Fake::done() },
        false });
    // The answer to the request that follows the tool run. The split falls between the opening **
    // and the 42, so the bold text is complete only once both pieces are joined.
    model.enqueue({ 200, { Fake::content(s("6 × 7 is **")), Fake::content(s("42**. 😀")), Fake::usage(80, 9), Fake::done() }, false });
}

} // namespace

// Three parties take part: the command line talks to the kernel, and the kernel asks the fake
// model server inside this process. A test first queues the two replies that one question uses up,
// then runs the command and checks its output or compares it with the kernel's transcript.
class TestCliModel : public QObject {
    Q_OBJECT

    FakeModelServer _model;
    KernelProcess _kernel;
    KernelHttp _http;
    TestAccount _account;

    CliRun _cli(QStringList args)
    {
        // Prepended back to front: the address first, then --server before it, which gives
        // --server, address, arguments.
        args.prepend(_kernel.url().toString());
        args.prepend(QStringLiteral("--server"));
        // The fake model server lives in this process: keep serving while the command runs.
        return runCli(args, _account.email, _account.password, 30000, WhileWaiting::ServeEvents);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
        // The model server must listen before the kernel starts, because its port goes into the
        // kernel's --model-url.
        QVERIFY(_model.listen());
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--model-url"),
                                   QStringLiteral("http://127.0.0.1:%1/v1").arg(_model.port()) }),
            qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        _account = signUp(_http, uniqueEmail(QStringLiteral("climodel")));
        QVERIFY(!_account.id.isEmpty());
    }

    void answerAndToolRowsShow()
    {
        enqueueCalculation(_model);
        const CliRun run = _cli({ QStringLiteral("chat"), QStringLiteral("--approve"), QStringLiteral("once"), QStringLiteral("What is 6*7?") });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        // Standard output joins the text before the tool call and the text after it, with nothing
        // of the tool run in between; trimming drops whitespace at the ends.
        QCOMPARE(QString::fromUtf8(run.out).trimmed(), s("Let me compute. 6 × 7 is **42**. 😀"));
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(s("[thinking] Arithmetic: use the calculator.")), qPrintable(run.describe()));
        QVERIFY2(err.contains(s("[permission] calculator {\"expression\":\"6*7\"}: allowed (once)")), qPrintable(run.describe()));
        QVERIFY2(err.contains(s("[tool] calculator done: 6*7 = 42")), qPrintable(run.describe()));
        // The sums of both model replies: 60 + 80 prompt tokens and 20 + 9 completion tokens.
        QVERIFY2(err.contains(s("[done] prompt tokens 140, completion tokens 29")), qPrintable(run.describe()));
    }

    // The rows the command line built from the stream are what the kernel stored.
    void transcriptEqualsTheStream()
    {
        enqueueCalculation(_model);
        const CliRun run = _cli({ QStringLiteral("chat"), QStringLiteral("--approve"), QStringLiteral("once"), QStringLiteral("--json"),
            QStringLiteral("Once more: 6*7?") });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        QStringList printed;
        for (const Json& m : rowMessages(run.jsonLines()))
            printed << keyOf(m);
        QStringList stored;
        for (const ChatMessagePtr& m : kernelTranscript(_http, _account, run.sessionId()))
            stored << keyOf(*m);
        // Rows group a turn's reasoning and tools apart from its answer: compare as sets.
        printed.sort();
        // Sorting removes the order but keeps duplicates, so a row printed twice and stored once
        // still makes the lists differ.
        stored.sort();
        QCOMPARE(printed, stored);
        // Fixed keys show that the equal lists really hold the tool result and the final answer;
        // two empty lists would be equal as well.
        QVERIFY2(stored.contains(s("tool|6*7 = 42|calculator|0")), qPrintable(stored.join(QLatin1Char('\n'))));
        QVERIFY2(stored.contains(s("assistant|6 × 7 is **42**. 😀||0")), qPrintable(stored.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestCliModel)
#include "tst_cli_model.moc"
