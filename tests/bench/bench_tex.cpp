// Prints what formulas cost: evaluating the TeX bundle, each formula the first time
// (script and drawing, measured from request to ready), drawn again in another colour
// (drawing only) and asked again (the cache), and the process's private memory on the way.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_tex
#include "markdown/tex/tex_renderer.h"
#include "bench_figures.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Measures the renderer's shared instance in a fixed order, because each stage relies on the state
// the one before it left behind. The script is loaded first, so its cost stays out of the
// per-formula times. Then each formula goes through waitFor() three times, and the cache that
// fills on the way is what makes the later calls cheaper. Private memory is sampled between the
// stages, and the last stage waits for the engine to unload before the final sample.
const char* const formulas[] = {
    "x^2 + y^2 = z^2",
    "\\frac{a+b}{c-d}",
    "\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}",
    "\\sum_{k=1}^{n} k^2 = \\frac{n(n+1)(2n+1)}{6}",
    "\\begin{bmatrix}1 & 2 & 3\\\\4 & 5 & 6\\\\7 & 8 & 9\\end{bmatrix}",
    "f(x) = \\begin{cases} x^2 & x \\ge 0 \\\\ -x & \\text{otherwise} \\end{cases}",
    "\\left(\\frac{\\partial f}{\\partial x}\\right)^2 + \\left(\\frac{\\partial f}{\\partial y}\\right)^2",
    "\\lim_{n\\to\\infty}\\left(1+\\frac{1}{n}\\right)^n = e",
    "\\text{面积} = \\pi r^2",
    "\\mathbb{E}[X] = \\sum_{i} x_i\\,p(x_i)",
    "\\nabla \\times \\vec{B} = \\mu_0 \\vec{J} + \\mu_0 \\varepsilon_0 \\frac{\\partial \\vec{E}}{\\partial t}",
    "\\ce{2H2 + O2 -> 2H2O}",
};

// Turns the asynchronous request into a blocking call by running a local event loop until the
// key's result is announced. Returns elapsed milliseconds with a fraction, since a cached answer
// takes far less than one: 250000 ns gives 0.25.
double waitFor(TexRenderer& renderer, const TexRequest& request)
{
    QElapsedTimer timer;
    timer.start();
    const QString key = renderer.request(request);
    // A result that is already there needs no loop, so a cached request is timed without any event
    // handling.
    if (!renderer.lookup(key)) {
        QEventLoop loop;
        QObject::connect(&renderer, &TexRenderer::ready, &loop, [&](const QString& k) {
            // The signal carries the key of whichever formula finished, so another one must not
            // end this wait.
            if (k == key)
                loop.quit();
        });
        // Bounds the wait: a formula that is never announced counts as about 30000 ms instead of
        // hanging the run.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return timer.nsecsElapsed() / 1e6;
}

// Sorts its own copy, so the caller's order is kept. With an even count it takes the upper of the
// two middle values: for 12 formulas, index 6, the seventh smallest. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TexRenderer& renderer = TexRenderer::instance();

    const qint64 beforeKb = bench::memoryOf().privateKb;
    QElapsedTimer timer;
    timer.start();
    {
        QEventLoop loop;
        QObject::connect(&renderer, &TexRenderer::scriptLoaded, &loop, &QEventLoop::quit);
        renderer.warmUp();
        loop.exec();
    }
    std::printf("bundle evaluation: %lld ms (warm-up to loaded: %lld ms)\n",
        static_cast<long long>(renderer.scriptLoadMilliseconds()), static_cast<long long>(timer.elapsed()));

    const qint64 loadedKb = bench::memoryOf().privateKb;
    std::vector<double> cold, redraw, cached;
    for (const char* formula : formulas) {
        TexRequest request;
        request.source = QString::fromUtf8(formula);
        request.display = true;
        request.pixelSize = 15;
        request.color = Qt::black;
        const double first = waitFor(renderer, request);
        // Only the colour differs from the first request; source, size and display mode stay the
        // same.
        request.color = Qt::white;
        const double again = waitFor(renderer, request);
        // The request is unchanged since the line above, so this measures the lookup alone.
        const double hit = waitFor(renderer, request);
        const auto result = renderer.lookup(TexRenderer::keyFor(request));
        std::printf("%8.2f ms cold %7.2f ms redraw %7.3f ms cached  %s%s\n", first, again, hit, formula,
            result && result->failed ? qPrintable(QStringLiteral("  [error: %1]").arg(result->errorText)) : "");
        cold.push_back(first);
        redraw.push_back(again);
        cached.push_back(hit);
    }
    std::printf("median per formula: %.2f ms cold, %.2f ms redraw, %.3f ms cached\n", median(cold), median(redraw),
        median(cached));
    const qint64 drawnKb = bench::memoryOf().privateKb;
    // Let the engine go as a conversation at rest does, sooner.
    {
        QEventLoop loop;
        // Set before the last formula, so that the short delay applies once that work is done.
        renderer.setIdleRelease(std::chrono::milliseconds(200));
        QObject::connect(&renderer, &TexRenderer::scriptUnloaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        TexRequest request;
        // Not one of the listed formulas, so the results gathered above cannot answer it.
        request.source = QStringLiteral("a+b");
        waitFor(renderer, request);
        loop.exec();
    }
    std::printf("private memory: %.1f MB before, %.1f MB with the bundle evaluated, %.1f MB after the formulas, "
                "%.1f MB once the engine is let go\n",
        beforeKb / 1024.0, loadedKb / 1024.0, drawnKb / 1024.0, bench::memoryOf().privateKb / 1024.0);
    renderer.shutdown();
    return 0;
}
