// What orvane-cli writes where: the answer's text exactly as sent on a pipe and in JSON,
// inert marks instead of control characters on a terminal, and the edges of an answer
// (replaced, reloaded, ended by a server error).
#include "agent/control_texts.h"
#include "cli/terminal_text.h"
#include "cli_e2e_support.h"

#include <QStringDecoder>

namespace {

// The first character a terminal would act on (other than newline and tab), or empty.
QString firstControl(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: the conversion to QString does the decoding, so it has to come
    // before hasError() is asked.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return QStringLiteral("bytes that are not UTF-8");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Covers the C0 range without newline and tab, then DEL and the C1 range. C1 matters
        // because U+009B alone can begin a terminal command, just as ESC followed by [ does.
        const bool control = (c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F);
        // These characters are not control codes, but they reorder the text around them, so a name
        // can be displayed as something other than it is.
        const bool bidi = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        // Quotes up to 40 characters before the find and 80 in all: at position 100 the excerpt
        // starts at 60, at position 10 it starts at 0.
        if (control || bidi)
            return QStringLiteral("U+%1 at %2 in: %3").arg(uint(c), 4, 16, QLatin1Char('0')).arg(i).arg(text.mid(qMax(0, int(i) - 40), 80));
    }
    return {};
}

// Joined without a separator, as the parts must appear on a pipe even though a tool call lies
// between them.
QString answer() { return control_texts::answerParts().join(QString()); }
// The expected form on a terminal comes from the program's own conversion; firstControl() judges
// the output by separate rules, so a gap in the conversion does not hide itself.
QByteArray shown(const QString& text) { return inertTerminalText(text).toUtf8(); }

} // namespace

// The same scenario is run with its streams on pipes or on a terminal, and the output is compared
// with control_texts, raw in the first case and converted by shown() in the second. The later
// tests cover session titles and answers that are replaced, cut short or reloaded. They share one
// kernel and account, except the reload test, which needs a kernel that drops connections.
class TestCliStreams : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    KernelHttp _http;
    TestAccount _account;

    QStringList _args(const QStringList& args) const { return QStringList { "--server", _kernel.url().toString() } + args; }
    CliRun _cli(const QStringList& args) { return runCli(_args(args), _account.email, _account.password); }
    // The flags choose which of the two streams is attached to the terminal. What goes there is
    // collected in run.terminal; a stream left off it ends up in run.out or run.err.
    TerminalRun _onTerminal(const QStringList& args, bool out, bool err)
    {
        return runCliOnTerminal(_args(args), _account.email, _account.password, out, err);
    }
    static QString describe(const TerminalRun& run)
    {
        // The four texts are filled in by a single arg() call, so a sequence like %3 inside
        // captured output is left as it is and not taken for a placeholder.
        return QStringLiteral("exit %1 %2\n--- terminal\n%3\n--- stdout\n%4\n--- stderr\n%5")
            .arg(run.exitCode)
            .arg(run.error, QString::fromUtf8(run.terminal), QString::fromUtf8(run.out), QString::fromUtf8(run.err));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        _account = signUp(_http, uniqueEmail(QStringLiteral("streams")));
        QVERIFY(!_account.id.isEmpty());
    }

    // On a pipe, standard output is the answer's text byte for byte: nothing escaped and
    // nothing added where a tool call split the answer in the middle of a line.
    void pipedAnswerIsExactlyWhatWasSent()
    {
        const CliRun run = _cli({ "chat", "#controls" });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        // An exact comparison, so even a newline added at the end would fail it. On a terminal
        // that newline is expected.
        QCOMPARE(run.out, answer().toUtf8());
        QVERIFY2(run.err.contains(control_texts::reasoning().toUtf8()), run.err.constData());
        QVERIFY2(run.err.contains(control_texts::toolDescription().toUtf8()), run.err.constData());
    }

    void jsonKeepsTheTextOnAPipeAndOnATerminal_data()
    {
        QTest::addColumn<bool>("onTerminal");
        QTest::newRow("pipe") << false;
        QTest::newRow("terminal") << true;
    }

    void jsonKeepsTheTextOnAPipeAndOnATerminal()
    {
        QFETCH(bool, onTerminal);
        // Standard error stays off the terminal here; its notes would otherwise land among the
        // JSON rows, and those lines would not parse.
        const TerminalRun run = _onTerminal({ "chat", "--json", "#controls" }, onTerminal, false);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(describe(run)));
        const QByteArray out = onTerminal ? run.terminal : run.out;
        QStringList answers;
        QString reasoning;
        Json tool;
        for (const QByteArray& line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            // With exceptions turned off, a broken line yields a value that is no object, and the
            // check below can then show the line itself.
            const Json row = Json::parse(line.toStdString(), nullptr, false);
            QVERIFY2(row.is_object(), line.constData());
            for (const Json& m : row.value("messages", Json::array())) {
                if (m.value("role", "") == "assistant")
                    answers << QString::fromStdString(m.value("text", ""));
                else if (m.value("role", "") == "thinking")
                    reasoning = QString::fromStdString(m.value("text", ""));
                else if (m.value("role", "") == "tool")
                    tool = m;
            }
        }
        // The parts are compared as a list: the answer before the tool call and the one after it
        // must stay separate messages, in order.
        QCOMPARE(answers, control_texts::answerParts());
        QCOMPARE(reasoning, control_texts::reasoning());
        QCOMPARE(QString::fromStdString(tool.value("text", "")), control_texts::toolDescription());
        QCOMPARE(QString::fromStdString(tool["toolInput"].value("file_path", "")), control_texts::toolPath());
    }

    void terminalGetsNoControlCharacter_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("outOnTerminal");
        QTest::addColumn<bool>("errOnTerminal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("both streams") << QStringList { "chat", "#controls" } << true << true << 0;
        QTest::newRow("standard output") << QStringList { "chat", "#controls" } << true << false << 0;
        QTest::newRow("standard error") << QStringList { "chat", "#controls" } << false << true << 0;
        // With --json the rows keep the text unchanged, so in this case the terminal receives
        // standard error alone.
        QTest::newRow("standard error with --json") << QStringList { "chat", "--json", "#controls" } << false << true << 0;
        // This variant ends in an agent error whose message has control characters of its own,
        // hence the exit code 1.
        QTest::newRow("an error message") << QStringList { "chat", "#controls fail" } << true << true << 1;
    }

    void terminalGetsNoControlCharacter()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, outOnTerminal);
        QFETCH(bool, errOnTerminal);
        QFETCH(int, exitCode);
        const bool json = args.contains(QStringLiteral("--json"));
        const TerminalRun run = _onTerminal(args, outOnTerminal, errOnTerminal);
        QVERIFY2(run.finished && run.exitCode == exitCode, qPrintable(describe(run)));
        const QString bad = firstControl(run.terminal);
        QVERIFY2(bad.isEmpty(), qPrintable(bad));

        const QStringList parts = control_texts::answerParts();
        if (outOnTerminal) {
            // Checked part by part, because with both streams on the terminal the lines of
            // standard error can fall between the parts.
            for (const QString& part : parts)
                QVERIFY2(run.terminal.contains(shown(part)), qPrintable(describe(run)));
            if (!errOnTerminal) // alone on the terminal: the answer, its last line ended for the prompt
                QCOMPARE(run.terminal, shown(answer()) + '\n');
        } else if (!json) {
            QCOMPARE(run.out, answer().toUtf8()); // the pipe still gets the bytes
        }
        if (errOnTerminal) {
            QVERIFY2(run.terminal.contains("[thinking] " + shown(control_texts::reasoning())), qPrintable(describe(run)));
            QVERIFY2(run.terminal.contains(": " + shown(control_texts::toolDescription())), qPrintable(describe(run)));
            if (exitCode != 0)
                QVERIFY2(run.terminal.contains("orvane-cli: the agent reported an error: " + shown(control_texts::errorMessage()) + '\n'),
                    qPrintable(describe(run)));
        } else {
            // Away from the terminal, standard error carries the reasoning unconverted, so the
            // choice is made for each stream and not once for the whole run.
            QVERIFY2(run.err.contains(control_texts::reasoning().toUtf8()), qPrintable(describe(run)));
        }
    }

    void rawKeepsTheBytesOnATerminal()
    {
        const TerminalRun run = _onTerminal({ "chat", "--raw", "#controls" }, true, true);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(describe(run)));
        // The counterpart of the inert output: --raw hands the original bytes to the terminal, and
        // both streams are attached here to show that it applies to each.
        for (const QString& part : control_texts::answerParts())
            QVERIFY2(run.terminal.contains(part.toUtf8()), qPrintable(describe(run)));
        QVERIFY(run.terminal.contains(control_texts::reasoning().toUtf8()));
    }

    void sessionTitlesAreInertOnATerminal()
    {
        const CliRun first = _cli({ "chat", "A conversation to rename" });
        QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
        const QString sid = first.sessionId();
        // Holds a sequence that sets the window title (ESC ]0; up to BEL), a right-to-left
        // override that disguises a file name, and the one-character form of the command that
        // clears the screen.
        const QString title = QStringLiteral("Renamed ") + QChar(0x1B) + QStringLiteral("]0;pwned") + QChar(0x07) + QStringLiteral(" by ")
            + QChar(0x202E) + QStringLiteral("txt.exe") + QChar(0x9B) + QStringLiteral("2J end");
        QCOMPARE(_http.patch(QStringLiteral("/v1/sessions/%1").arg(sid), Json { { "title", toStd(title) } }, _account.accessToken).status, 200);

        const TerminalRun listed = _onTerminal({ "sessions" }, true, true);
        QVERIFY2(listed.finished && listed.exitCode == 0, qPrintable(describe(listed)));
        const QString bad = firstControl(listed.terminal);
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        QVERIFY2(listed.terminal.contains(sid.toUtf8() + '\t'), qPrintable(describe(listed)));
        // The title is the last field of its row, so the tab before it and the newline after it
        // prove that nothing was cut off or added.
        QVERIFY2(listed.terminal.contains('\t' + shown(title) + '\n'), qPrintable(describe(listed)));

        const CliRun piped = _cli({ "sessions" });
        // A pipe gets the title as it was stored, control characters included.
        QVERIFY2(piped.out.contains('\t' + title.toUtf8() + '\n'), qPrintable(piped.describe()));

        const TerminalRun json = _onTerminal({ "sessions", "--json" }, true, false);
        QVERIFY2(json.finished && json.exitCode == 0, qPrintable(describe(json)));
        bool found = false;
        for (const QByteArray& line : json.terminal.split('\n')) {
            // Empty lines and any other text that is not JSON come back as a value that is no
            // object, and are passed over here without an exception.
            const Json item = Json::parse(line.toStdString(), nullptr, false);
            if (item.is_object() && item.value("sessionId", "") == toStd(sid)) {
                QCOMPARE(QString::fromStdString(item.value("title", "")), title);
                found = true;
            }
        }
        // Without this flag the test would pass even if the renamed conversation were missing from
        // the list.
        QVERIFY2(found, qPrintable(describe(json)));
    }

    // The retracted answer stays where it was printed; standard error says it was replaced
    // and the replacement starts on a line of its own.
    void replacedAnswerIsMarked()
    {
        const CliRun run = _cli({ "chat", "#revise" });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        QCOMPARE(QString::fromUtf8(run.out),
            QStringLiteral("The capital of Australia is Sydney.\nThe capital of Australia is **Canberra**. Sydney is its largest city."));
        const qsizetype verdict = run.err.indexOf("[verdict] revise");
        const qsizetype marker = run.err.indexOf("\n[answer replaced]\n");
        // A marker that is missing gives -1 and fails the comparison as well. The order matters:
        // the verdict explains why the answer is replaced.
        QVERIFY2(verdict >= 0 && marker > verdict, run.err.constData());
    }

    // A server error that names no conversation ends the answer at once with its message.
    void errorWithoutConversationEndsTheAnswer()
    {
        const CliRun run = _cli({ "chat", "--timeout", "30", "#ratelimit" });
        QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.describe()));
        // The message has to be the last line, so nothing may follow it on standard error.
        QCOMPARE(run.err.trimmed().split('\n').last(),
            QByteArray("orvane-cli: the server reported an error: Too many requests, try in 60 s"));
        // The text received before the error stays as it was, down to the trailing space, and no
        // newline is added on the pipe.
        QCOMPARE(run.out, QByteArray("Here is the start of an answer that the server cuts short, "));
    }

    // After a lost connection the answer as the server kept it follows on a new line, not
    // glued to the interrupted one.
    void reloadedAnswerStartsOnALineOfItsOwn()
    {
        // The fault is an option of the whole process, so this test needs its own kernel, and with
        // it its own account.
        KernelProcess dropping;
        QVERIFY2(dropping.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--fault-drop-after"),
                     QStringLiteral("40") }),
            qPrintable(dropping.error()));
        KernelHttp http(dropping.url());
        const TestAccount account = signUp(http, uniqueEmail(QStringLiteral("reload")));
        QVERIFY(!account.id.isEmpty());
        // A long line to quote, so that the drop falls inside it.
        const QString message = QStringLiteral("Please quote this rather long line back to me ").repeated(4).trimmed();
        const CliRun run = runCli({ "--server", dropping.url().toString(), "chat", message }, account.email, account.password);
        // A lost connection ends with 3, apart from the 1 that a reported error gives.
        QVERIFY2(run.finished && run.exitCode == 3, qPrintable(run.describe()));

        QString stored;
        // No break, so the last assistant message in the transcript wins.
        for (const ChatMessagePtr& m : kernelTranscript(http, account, run.sessionId()))
            if (m->role == MessageRole::assistant)
                stored = m->text;
        QVERIFY(!stored.isEmpty());
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(out.endsWith(stored), qPrintable(run.describe()));
        // Takes the output apart from its end. With "abcdef" stored and "abc", newline, "abcdef"
        // printed, `before` is "abc" with its newline and `partial` is "abc".
        const QString before = out.chopped(stored.size());
        QVERIFY2(before.endsWith(QLatin1Char('\n')), qPrintable(run.describe()));
        const QString partial = before.chopped(1);
        // If the interrupted text itself ended in a newline, the line break found above could be
        // the answer's own and would prove nothing.
        QVERIFY2(!partial.isEmpty() && !partial.endsWith(QLatin1Char('\n')),
            qPrintable(QStringLiteral("the drop must fall inside a line for this case\n") + run.describe()));
        // The interrupted text must be the beginning of the stored answer, which shows that both
        // are the same answer and that nothing was garbled before the drop.
        QVERIFY2(stored.startsWith(partial), qPrintable(run.describe()));
    }
};

QTEST_GUILESS_MAIN(TestCliStreams)
#include "tst_cli_streams.moc"
