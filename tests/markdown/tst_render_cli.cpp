/*
 * Checks that rendering Markdown to JSON gives the same bytes whether the text is handled whole or
 * in pieces. The first test runs the built command line program on a file, on standard input and
 * with several piece sizes, and compares the outputs. The second calls renderMarkdownJson in this
 * process, which avoids starting a program for each small example. The program is looked up in the
 * directory named by ORVANE_BIN_DIR, so that variable has to be set.
 */
#include "cli/cli_render.h"
#include "markdown/markdown_samples.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// `orvane-cli render` prints the same tree whether the answer comes at once or in
// pieces through the streaming model.
class TstRenderCli : public QObject {
    Q_OBJECT

    QByteArray runCli(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(QDir(qEnvironmentVariable("ORVANE_BIN_DIR")).filePath(QStringLiteral("orvane-cli")), arguments);
        // A null input means standard input is not used, which differs from an empty one. Closing
        // the channel gives the program its end of file; without that, a read to the end would go
        // on waiting.
        if (!input.isNull()) {
            process.write(input);
            process.closeWriteChannel();
        }
        // A start failure, a run over 60 seconds and a non-zero exit code all yield a text that
        // begins with "failed", which the usage test looks for.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return QByteArray("failed: ") + process.readAllStandardError();
        return process.readAllStandardOutput();
    }

private slots:
    void streamedOutputIsIdentical_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // The sizes are kept as strings because they are passed on as command line arguments.
        const QStringList all { QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("97") };
        for (const auto& sample : markdown_samples::demoAnswers())
            QTest::newRow(qPrintable(sample.name)) << sample.name << sample.text << all;
        const QString gfm = markdown_samples::gfmDataDir();
        for (const char* file : { "spec.txt", "extensions.txt", "regression.txt" }) {
            QFile f(QDir(gfm).filePath(QLatin1String(file)));
            // The larger files one character at a time would take long; every example goes
            // through every piece size one by one below.
            QStringList sizes = all;
            if (QLatin1String(file) == QLatin1String("spec.txt"))
                sizes = { QStringLiteral("97") };
            else if (QLatin1String(file) == QLatin1String("extensions.txt"))
                sizes = { QStringLiteral("5"), QStringLiteral("97") };
            // A file that is missing or can't be opened adds no row.
            if (!gfm.isEmpty() && f.open(QIODevice::ReadOnly))
                QTest::newRow(file) << QString::fromLatin1(file) << QString::fromUtf8(f.readAll()) << sizes;
        }
    }
    void streamedOutputIsIdentical()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QTemporaryDir dir;
        // The row name becomes a file name, so it must not contain a path separator.
        const QString path = dir.filePath(name + QStringLiteral(".md"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        const QByteArray once = runCli({ QStringLiteral("render"), path });
        // The output has to be a JSON array before it serves as the reference, or two equal error
        // texts would count as a match.
        QVERIFY2(once.startsWith("[\n"), once.constData());
        QCOMPARE(runCli({ QStringLiteral("render") }, text.toUtf8()), once);
        for (const QString& size : pieces)
            QCOMPARE(runCli({ QStringLiteral("render"), QStringLiteral("--stream"), size, path }), once);
    }

    void everyGfmExampleStreamed()
    {
        const auto examples = markdown_samples::gfmExamples();
        if (examples.empty())
            QSKIP("the shared GitHub-flavoured Markdown examples are not there");
        QStringList differing;
        for (const auto& example : examples) {
            // Zero pieces stands for the whole text at once, the reference for the three sizes
            // below.
            const QByteArray once = renderMarkdownJson(example.text, 0);
            for (int pieces : { 1, 5, 97 }) {
                // Differences are collected as name/size, for instance 12/5, so one run reports
                // all of them and not just the first.
                if (renderMarkdownJson(example.text, pieces) != once)
                    differing << QStringLiteral("%1/%2").arg(example.name).arg(pieces);
            }
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char(' '))));
    }

    void usageErrors()
    {
        QVERIFY(runCli({ QStringLiteral("render"), QStringLiteral("--stream"), QStringLiteral("0") }).startsWith("failed"));
        QVERIFY(runCli({ QStringLiteral("render"), QStringLiteral("a"), QStringLiteral("b") }).startsWith("failed"));
        QVERIFY(runCli({ QStringLiteral("render"), QStringLiteral("/no/such/file.md") }).startsWith("failed"));
    }
};

QTEST_GUILESS_MAIN(TstRenderCli)
#include "tst_render_cli.moc"
