// How the command-line client's two output streams are written, apart and where they meet.
#include "cli/cli_output.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Plays steps on an output: "text:X", "end" (ends the answer line), "data:X", "line:X",
// "piece:ID:X" (a reasoning piece of entry ID), "restart:ID:X", "finish".
void play(CliOutput& output, const QStringList& steps)
{
    // An unknown step records a failure and returns from this helper alone, so the calling test
    // still goes on to its comparisons.
    for (const QString& step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        // Only the first colon splits a step, so the rest may hold more of them: "line:orvane-cli:
        // lost" prints "orvane-cli: lost". Pieces are split once more, so "piece:t1: ok" gives the
        // ID t1 and the text " ok" with its leading space kept.
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("text"))
            output.text(rest);
        else if (kind == QLatin1String("end"))
            output.endTextLine();
        else if (kind == QLatin1String("data"))
            output.data(rest);
        else if (kind == QLatin1String("line"))
            output.line(rest);
        else if (kind == QLatin1String("piece") || kind == QLatin1String("restart"))
            output.streamPiece(rest.section(QLatin1Char(':'), 0, 0), QStringLiteral("[thinking] "),
                rest.section(QLatin1Char(':'), 1), kind == QLatin1String("restart"));
        else if (kind == QLatin1String("finish"))
            output.finish();
        else
            QFAIL(qPrintable(step));
    }
}

// The marker text keeps a file that can't be opened from passing as an empty one, which some rows
// expect.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Each row is played twice, on two separate files and then on one shared file. Line breaks that
// only keep the streams apart may show up in the shared file, but not in the separate ones.
class TestCliOutput : public QObject {
    Q_OBJECT

private slots:
    void streams_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("out");    // standard output in a file of its own
        QTest::addColumn<QByteArray>("err");    // standard error in a file of its own
        QTest::addColumn<QByteArray>("shared"); // both streams into one file

        // The answer's own file gets exactly "Hello". In the shared file "Hel" leaves a line open,
        // so a break comes before the tool line, and finish closes the line after "lo".
        QTest::newRow("an answer split by a tool call gains nothing")
            << QStringList { "text:Hel", "line:[tool] Read", "text:lo", "finish" } << QByteArray("Hello")
            << QByteArray("[tool] Read\n") << QByteArray("Hel\n[tool] Read\nlo\n");
        // Pieces with the same ID join on one line under one label. That line is closed before
        // anything else is printed after it.
        QTest::newRow("reasoning between answer pieces")
            << QStringList { "text:Hel", "piece:t1:hmm", "piece:t1: ok", "text:lo", "line:[done]", "finish" }
            << QByteArray("Hello") << QByteArray("[thinking] hmm ok\n[done]\n")
            << QByteArray("Hel\n[thinking] hmm ok\nlo\n[done]\n");
        // The tool line interrupts t1, so its next piece repeats the label. A new ID, t2, also
        // closes the open line and starts a labelled one.
        QTest::newRow("reasoning goes on under its label after a line")
            << QStringList { "piece:t1:a", "line:[tool] x", "piece:t1:b", "piece:t2:c", "finish" } << QByteArray()
            << QByteArray("[thinking] a\n[tool] x\n[thinking] b\n[thinking] c\n")
            << QByteArray("[thinking] a\n[tool] x\n[thinking] b\n[thinking] c\n");
        // The ID is unchanged here, so only the restart flag keeps "final" from being joined to
        // "draft".
        QTest::newRow("a restarted entry starts a new labelled line")
            << QStringList { "piece:t1:draft", "restart:t1:final", "finish" } << QByteArray()
            << QByteArray("[thinking] draft\n[thinking] final\n") << QByteArray("[thinking] draft\n[thinking] final\n");
        // Unlike a break made for a tool line, an explicit end belongs to the answer and is
        // written even to its own file.
        QTest::newRow("a replacement starts on its own line")
            << QStringList { "text:Sydney.", "end", "line:[answer replaced]", "text:Canberra.", "finish" }
            << QByteArray("Sydney.\nCanberra.") << QByteArray("[answer replaced]\n")
            << QByteArray("Sydney.\n[answer replaced]\nCanberra.\n");
        // The text already closed its line, so end must add nothing, or a blank line would appear.
        QTest::newRow("an ended line is not ended twice")
            << QStringList { "text:one\n", "end", "text:two", "finish" } << QByteArray("one\ntwo") << QByteArray()
            << QByteArray("one\ntwo\n");
        // A newline is added only where the data lacks one: the first item has none, the second
        // brings its own.
        QTest::newRow("data lines") << QStringList { "line:[session] s", "data:{\"a\":1}", "data:{\"b\":2}\n", "finish" }
                                    << QByteArray("{\"a\":1}\n{\"b\":2}\n") << QByteArray("[session] s\n")
                                    << QByteArray("[session] s\n{\"a\":1}\n{\"b\":2}\n");
        QTest::newRow("the final line of a failure") << QStringList { "text:half an ans", "line:orvane-cli: lost", "finish" }
                                                     << QByteArray("half an ans") << QByteArray("orvane-cli: lost\n")
                                                     << QByteArray("half an ans\norvane-cli: lost\n");
    }

    void streams()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, shared);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString outPath = dir.filePath(QStringLiteral("out"));
        const QString errPath = dir.filePath(QStringLiteral("err"));
        const QString bothPath = dir.filePath(QStringLiteral("both"));
        {
            std::FILE* o = std::fopen(qPrintable(outPath), "w");
            std::FILE* e = std::fopen(qPrintable(errPath), "w");
            QVERIFY(o && e);
            CliOutput output(o, e, false);
            play(output, steps);
            std::fclose(o);
            std::fclose(e);
        }
        {
            // Append mode makes both handles write at the current end of the file; with "w" each
            // would keep its own position and overwrite the other. The expected order also needs
            // one stream's text to leave its buffer before the other stream writes.
            std::FILE* o = std::fopen(qPrintable(bothPath), "a");
            std::FILE* e = std::fopen(qPrintable(bothPath), "a");
            QVERIFY(o && e);
            CliOutput output(o, e, false);
            play(output, steps);
            // Closing flushes what is still buffered, so it has to come before the files are read
            // back below.
            std::fclose(o);
            std::fclose(e);
        }
        QCOMPARE(contents(outPath), out);
        QCOMPARE(contents(errPath), err);
        QCOMPARE(contents(bothPath), shared);
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_cli_output.moc"
