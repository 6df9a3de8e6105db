// The Markdown model of a long answer: a full parse to the model, and the total cost
// of streaming it in 5-character deltas through the incremental model against
// parsing everything again at every delta. Prints figures; never fails on a time.

#include "markdown/application/block_descriptor.h"
#include "markdown/application/markdown_stream_model.h"
#include "markdown/domain/markdown_parser.h"
#include "markdown/markdown_samples.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "agent/scenario_texts.h"

namespace {

constexpr int kDelta = 5;

// Takes the samples by value, so sorting leaves the caller's vector in its order. It needs at
// least one sample, since nothing guards the index. With the 15 used here it reads index 7, the
// eighth smallest, and the division by 1e6 turns nanoseconds into milliseconds.
double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

} // namespace

int main()
{
    const QString answer = scenario_texts::longAnswer(20);
    std::printf("answer: %lld characters, %lld bytes UTF-8\n", static_cast<long long>(answer.size()),
        static_cast<long long>(answer.toUtf8().size()));

    std::vector<qint64> full;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto nodes = markdown::parseMarkdown(answer);
        const QVariantList blocks = markdown::describeBlocks(nodes, markdown::InlineStyle {});
        full.push_back(timer.nsecsElapsed());
        // Returning 1 here, when the answer gave no blocks, is the one way this program reports
        // failure.
        if (blocks.isEmpty())
            return 1;
    }
    std::printf("full parse to model (median of 15): %.2f ms\n", medianMs(full));

    // Started before the model is built, so its construction counts towards the incremental total.
    QElapsedTimer timer;
    timer.start();
    markdown::MarkdownStreamModel model;
    int deltas = 0;
    // mid() clips at the end of the text, so the last delta may be shorter: 12 characters arrive
    // as 5, 5 and 2, and deltas ends at 3.
    for (qsizetype at = 0; at < answer.size(); at += kDelta, ++deltas)
        model.appendText(answer.mid(at, kDelta));
    const double incremental = timer.nsecsElapsed() / 1e6;

    timer.restart();
    size_t blocks = 0;
    // Each step parses the whole prefix again, so the work grows with the square of the length: 12
    // characters cost parses of 5, 10 and 12. Only parseMarkdown is timed, without describeBlocks.
    for (qsizetype at = 0; at < answer.size(); at += kDelta)
        blocks = markdown::parseMarkdown(answer.left(at + kDelta)).size();
    const double reparse = timer.nsecsElapsed() / 1e6;

    std::printf("streamed in %d deltas of %d characters:\n", deltas, kDelta);
    std::printf("  incremental model:        %.0f ms total, %.3f ms per delta (%zu blocks, %d settled)\n", incremental,
        incremental / deltas, model.blocks().size(), model.settledCount());
    std::printf("  re-parse everything:      %.0f ms total, %.3f ms per delta (%zu blocks)\n", reparse, reparse / deltas,
        blocks);
    // The lower bound of 0.001 ms keeps the division from meeting zero.
    std::printf("  ratio re-parse/incremental: %.1f\n", reparse / std::max(incremental, 0.001));
    return 0;
}
