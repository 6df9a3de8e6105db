/*
 * Gathers named Markdown inputs from two places: answers built by the demo agent's text functions,
 * and examples cut out of the GFM example files on disk. The directory lookup runs first for the
 * second kind, and a file that cannot be opened is skipped, so the list can be shorter or empty
 * without an error.
 */
#include "markdown/markdown_samples.h"

#include "agent/control_texts.h"
#include "agent/scenario_texts.h"

#include <QDir>
#include <QFile>

namespace markdown_samples {

std::vector<Sample> demoAnswers()
{
    std::vector<Sample> out {
        { QStringLiteral("showcase"), scenario_texts::markdownShowcase() },
        { QStringLiteral("long-8k"), scenario_texts::longAnswer(8) },
        { QStringLiteral("keywords"), scenario_texts::keywordList() },
        { QStringLiteral("controls"), control_texts::answerParts().join(QString()) },
    };
    return out;
}

QString gfmDataDir()
{
    const QString fromEnv = qEnvironmentVariable("ORVANE_GFM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // The shared test data sits beside the checkout, a level or two up.
    QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR", QStringLiteral(".")));
    // Tests the starting directory and up to three parents; the path found is absolute, so it
    // holds whatever the working directory is.
    for (int up = 0; up < 4; ++up) {
        if (dir.exists(QStringLiteral("shared/testdata/gfm/spec.txt")))
            return dir.absoluteFilePath(QStringLiteral("shared/testdata/gfm"));
        if (!dir.cdUp())
            break;
    }
    return QString();
}

std::vector<Sample> gfmExamples()
{
    std::vector<Sample> out;
    const QString fence = QString(32, QLatin1Char('`'));
    for (const char* file : { "spec.txt", "extensions.txt", "regression.txt" }) {
        QFile f(QDir(gfmDataDir()).filePath(QLatin1String(file)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        int number = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(fence + QLatin1String(" example")))
                continue;
            QStringList input;
            // Steps past the opening fence, then collects up to the line holding only a dot; the
            // expected HTML after it is skipped.
            for (++i; i < lines.size() && lines[i] != QLatin1String("."); ++i)
                input << lines[i];
            while (i < lines.size() && !lines[i].startsWith(fence))
                ++i;
            QString text = input.join(QLatin1Char('\n'));
            // join() leaves out the last line's newline: "a" and "b" become "a\nb\n" here, while
            // an example without input stays empty.
            if (!input.isEmpty())
                text += QLatin1Char('\n');
            // The example files write a tab as a visible arrow.
            text.replace(QChar(0x2192), QLatin1Char('\t'));
            out.push_back({ QStringLiteral("%1#%2").arg(QLatin1String(file)).arg(++number), text });
        }
    }
    return out;
}

} // namespace markdown_samples
