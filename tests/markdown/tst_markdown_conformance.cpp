#include "markdown/domain/cmark_to_nodes.h"
#include "markdown/domain/markdown_parser.h"
#include "markdown/domain/md_json.h"
#include "markdown/markdown_samples.h"

#include <QtTest>

using namespace markdown;

// Our layer in front of the parser must change nothing for text without maths: for
// every GitHub-flavoured Markdown example without "$", "\(" or "\[", the tree the view
// gets is the one made from the parser's document alone, and where the layer had
// nothing to protect, the parser's own HTML of both documents is the same too.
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
            std::vector<MdNode> alone;
            for (ParsedBlock& block : convertDocument(parseCmarkDocument(text, false).get()))
                alone.push_back(std::move(block.node));
            bool same = nodesToJson(parseMarkdown(text)) == nodesToJson(alone);
            if (!text.contains(QLatin1String("\\)")) && !text.contains(QLatin1String("\\]")))
                same = same && cmarkHtml(parseCmarkDocument(text, true).get()) == cmarkHtml(parseCmarkDocument(text, false).get());
            if (!same)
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
