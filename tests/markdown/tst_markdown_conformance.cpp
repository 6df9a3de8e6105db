#include "markdown/domain/markdown_parser.h"
#include "markdown/markdown_samples.h"

#include <QtTest>

using namespace markdown;

// Our layer in front of the parser must change nothing for text without maths: for
// every GitHub-flavoured Markdown example without "$", "\(" or "\[", the document
// handed on is the one the parser builds alone.
class TstMarkdownConformance : public QObject {
    Q_OBJECT

private slots:
    void examplesWithoutMathsAreUntouched()
    {
        const auto examples = markdown_samples::gfmExamples();
        if (examples.empty())
            QSKIP("the shared GitHub-flavoured Markdown examples are not there");
        int compared = 0;
        QStringList failures;
        for (const auto& example : examples) {
            const QString& text = example.text;
            if (text.contains(QLatin1Char('$')) || text.contains(QLatin1String("\\(")) || text.contains(QLatin1String("\\[")))
                continue;
            ++compared;
            const QByteArray ours = cmarkHtml(parseCmarkDocument(text, true).get());
            const QByteArray alone = cmarkHtml(parseCmarkDocument(text, false).get());
            if (ours != alone)
                failures << example.name;
        }
        qInfo().noquote() << "GitHub-flavoured examples compared:" << compared << "failed:" << failures.size()
                          << failures.join(QLatin1Char(' '));
        QVERIFY(compared > 600);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TstMarkdownConformance)
#include "tst_markdown_conformance.moc"
