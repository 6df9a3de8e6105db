// The real app with a frame recorder: signs in, starts a conversation, asks the
// demo agent for a long answer and records every frame and the UI thread's
// lateness while the answer streams into the open page. Started by bench_chat_frames.
#include "app/app_main.h"
#include "app/app_script.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

using namespace app_script;

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Frame intervals and timer lateness, in milliseconds, while the answer streams.
struct Recorder : QObject {
    QElapsedTimer clock;
    qint64 lastFrameNs = -1;
    std::vector<double> frames; // intervals between swapped frames
    std::vector<double> frameAt; // when each interval ended, from the start
    std::vector<double> lag; // how late a 4 ms timer fired
    std::vector<double> render; // drawing one frame (render thread or, with the basic loop, the UI thread)
    std::vector<double> sync; // copying the items' state into the scene graph (UI thread blocked)
    qint64 renderStartNs = 0, syncStartNs = 0;
    double uiCpuAtStart = threadCpuSeconds();
    QTimer tick;
    qint64 tickDueNs = 0;

    explicit Recorder(QQuickWindow* window)
        : QObject(window)
    {
        clock.start();
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (lastFrameNs >= 0) {
                frames.push_back(double(now - lastFrameNs) / 1e6);
                frameAt.push_back(double(now) / 1e6);
            }
            lastFrameNs = now;
        }, Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeRendering, this, [this] { renderStartNs = clock.nsecsElapsed(); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, [this] {
            render.push_back(double(clock.nsecsElapsed() - renderStartNs) / 1e6);
        }, Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { syncStartNs = clock.nsecsElapsed(); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterSynchronizing, this, [this] {
            sync.push_back(double(clock.nsecsElapsed() - syncStartNs) / 1e6);
        }, Qt::DirectConnection);
        tick.setTimerType(Qt::PreciseTimer);
        connect(&tick, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            lag.push_back(std::max(0.0, double(now - tickDueNs) / 1e6));
            tickDueNs = now + 4'000'000;
        });
        tickDueNs = clock.nsecsElapsed() + 4'000'000;
        tick.start(4);
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0))];
}

QString statusLine(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(qstrlen(key))).simplified();
    return {};
}

void report(Recorder* r, QAbstractItemModel* rows)
{
    const double seconds = double(r->clock.nsecsElapsed()) / 1e9;
    const auto& f = r->frames;
    QString answerChars = QStringLiteral("?");
    if (rows && rows->rowCount() > 0) {
        const int role = rows->roleNames().key("message");
        answerChars = QString::number(rows->index(rows->rowCount() - 1, 0).data(role).toMap().value("text").toString().size());
    }
    say(QStringLiteral("answer: %1 characters in %2 s").arg(answerChars).arg(seconds, 0, 'f', 1));
    say(QStringLiteral("frames: %1 (%2 per second)").arg(f.size()).arg(double(f.size()) / seconds, 0, 'f', 1));
    say(QStringLiteral("frame interval ms: median %1, p95 %2, p99 %3, max %4; over 50 ms: %5, over 100 ms: %6")
            .arg(percentile(f, 0.5), 0, 'f', 1).arg(percentile(f, 0.95), 0, 'f', 1).arg(percentile(f, 0.99), 0, 'f', 1)
            .arg(percentile(f, 1.0), 0, 'f', 1)
            .arg(std::count_if(f.begin(), f.end(), [](double d) { return d > 50; }))
            .arg(std::count_if(f.begin(), f.end(), [](double d) { return d > 100; })));
    // The same figures per quarter of the stream: growth here means a cost that
    // rises with the length of the answer.
    const double total = r->frameAt.empty() ? 0 : r->frameAt.back();
    QStringList quarters;
    for (int q = 0; q < 4; ++q) {
        std::vector<double> part;
        for (size_t i = 0; i < f.size(); ++i)
            if (r->frameAt[i] >= total * q / 4 && r->frameAt[i] < total * (q + 1) / 4 + (q == 3 ? 1 : 0))
                part.push_back(f[i]);
        quarters << QStringLiteral("p95 %1 / max %2").arg(percentile(part, 0.95), 0, 'f', 1).arg(percentile(part, 1.0), 0, 'f', 1);
    }
    say("by quarter: " + quarters.join(QStringLiteral(" | ")));
    say(QStringLiteral("per frame ms: sync median %1 / p95 %2, render median %3 / p95 %4 (software rendering under Xvfb costs far more than a GPU)")
            .arg(percentile(r->sync, 0.5), 0, 'f', 1).arg(percentile(r->sync, 0.95), 0, 'f', 1)
            .arg(percentile(r->render, 0.5), 0, 'f', 1).arg(percentile(r->render, 0.95), 0, 'f', 1));
    // What the app itself spends on the UI thread: independent of how the frames are drawn.
    const double uiCpu = threadCpuSeconds() - r->uiCpuAtStart;
    say(QStringLiteral("UI thread CPU: %1 s over %2 s (%3 %)").arg(uiCpu, 0, 'f', 2).arg(seconds, 0, 'f', 1).arg(100 * uiCpu / seconds, 0, 'f', 0));
    // A 4 ms timer that fires rarely or late means the UI thread had no time left for
    // anything else (input, the footer's clock) while the answer streamed.
    say(QStringLiteral("UI thread: a 4 ms timer fired %1 times (%2 expected); lateness ms: median %3, p99 %4, max %5")
            .arg(r->lag.size()).arg(qint64(seconds * 250))
            .arg(percentile(r->lag, 0.5), 0, 'f', 1).arg(percentile(r->lag, 0.99), 0, 'f', 1).arg(percentile(r->lag, 1.0), 0, 'f', 1));
    say("memory: resident " + statusLine("VmRSS:") + ", peak " + statusLine("VmHWM:"));
}

} // namespace

int main(int argc, char* argv[])
{
    return runOrvaneApp(argc, argv, [](QQmlApplicationEngine& engine) {
        auto* w = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        std::vector<Step> steps = signInSteps(w);
        for (Step& step : newConversationSteps(w, qEnvironmentVariable("ORVANE_PROBE_MESSAGE")))
            steps.push_back(std::move(step));
        auto* recorder = new Recorder*(nullptr);
        steps.back().act = [w, recorder, send = steps.back().act] {
            send();
            *recorder = new Recorder(w);
        };
        steps.push_back({ "answer finished", [w] { return answerFinished(w); },
            [w, recorder] {
                report(*recorder, rowsOf(w));
                delete recorder;
                closeWindow(w);
            },
            30 * 60 * 1000 });
        new Script(std::move(steps));
    });
}
