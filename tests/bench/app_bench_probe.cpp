// The real app driven for the figures measured inside it; started by bench_app.
//   ORVANE_PROBE_MODE=open    sign in, memory at the shell, open the long conversation
//                             from the list (time to its first drawn page), load and
//                             scroll all of it top to bottom, memory again;
//   ORVANE_PROBE_MODE=stream  a new conversation, ORVANE_PROBE_MESSAGE sent, the UI
//                             thread's time per delta and per frame while it streams;
//   ORVANE_PROBE_MODE=soak    ORVANE_PROBE_ANSWERS answers of "#markdown" and "#tools"
//                             in turn into one conversation, memory along the way.
// Figures go out as "[probe] @..." lines.
#include "app/app_main.h"
#include "app/app_script.h"
#include "bench_figures.h"
#include "chat/application/chat_controller.h"
#include "core/registry/service_registry.h"
#include "markdown/tex/tex_renderer.h"
#include "transport/application/live_transport.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <numeric>

namespace {

using namespace app_script;

double nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void value(const QString& name, double v) { say(QStringLiteral("@value %1 %2").arg(name).arg(v, 0, 'f', 3)); }

// ORVANE_PROBE_SMAPS=DIR also keeps the process's mappings at each moment, as
// DIR/<moment>.smaps, to tell where the memory goes.
void memoryValues(const QString& moment)
{
    const bench::Memory m = bench::memoryOf();
    value(moment + "_private_kb", double(m.privateKb));
    value(moment + "_pss_kb", double(m.pssKb));
    if (const QString dir = qEnvironmentVariable("ORVANE_PROBE_SMAPS"); !dir.isEmpty()) {
        // Files under /proc tell no size: read to the end rather than copy.
        QFile maps(QStringLiteral("/proc/self/smaps"));
        QFile out(QDir(dir).filePath(moment + ".smaps"));
        if (maps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(maps.readAll());
    }
}

// Characters of text in the conversation's rows: what the memory holds at the least.
qint64 textChars(QAbstractItemModel* rows)
{
    if (!rows)
        return 0;
    const QHash<int, QByteArray> names = rows->roleNames();
    const int messageRole = names.key("message"), messagesRole = names.key("messages");
    qint64 n = 0;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QModelIndex index = rows->index(r, 0);
        n += index.data(messageRole).toMap().value("text").toString().size();
        for (const QVariant& entry : index.data(messagesRole).toList())
            n += entry.toMap().value("text").toString().size();
    }
    return n;
}

ChatController& chat() { return ServiceRegistry::instance().find<ChatController>(); }

int messageCount() { return chat().messages() ? chat().messages()->rowCount() : 0; }

// While the answer streams: the deltas that arrive, the UI thread's own CPU time
// (handling them, laying out, polishing) and, per frame, how long the UI thread is
// held while the scene graph copies the items' state (it waits for the copy).
struct LoopRecorder : QObject {
    int deltas = 0;
    double cpuAtStart = threadCpuMs();
    // The thread's CPU clock at each delta: a delta's cost is what the thread spent
    // until the next one, its share of the layout and the frames included.
    std::vector<double> cpuAtDelta;
    double wallAtStart = nowMs();
    std::atomic<double> syncStart = 0;
    std::vector<double> perFrame; // written on the render thread, read once it is done
    QMutex frames;

    LoopRecorder(QQuickWindow* window)
    {
        connect(&ServiceRegistry::instance().find<LiveTransport>(), &LiveTransport::eventReceived, this,
            [this](const ServerEventPtr& event) {
                if (!std::holds_alternative<ContentDelta>(*event))
                    return;
                ++deltas;
                cpuAtDelta.push_back(threadCpuMs());
            });
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { syncStart = nowMs(); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::afterSynchronizing, this, [this] {
            QMutexLocker lock(&frames);
            perFrame.push_back(nowMs() - syncStart);
        }, Qt::DirectConnection);
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0))];
}

void reportStream(LoopRecorder* r)
{
    const double cpu = threadCpuMs() - r->cpuAtStart;
    QMutexLocker lock(&r->frames);
    value("deltas", r->deltas);
    value("delta_mean_cpu_ms", r->deltas > 0 ? cpu / r->deltas : 0);
    std::vector<double> perDelta;
    for (size_t i = 1; i < r->cpuAtDelta.size(); ++i)
        perDelta.push_back(r->cpuAtDelta[i] - r->cpuAtDelta[i - 1]);
    value("delta_median_cpu_ms", percentile(perDelta, 0.5));
    value("delta_p99_cpu_ms", percentile(perDelta, 0.99));
    value("delta_worst_cpu_ms", percentile(perDelta, 1.0));
    value("frames", double(r->perFrame.size()));
    value("sync_median_ms", percentile(r->perFrame, 0.5));
    value("sync_over_16_7", double(std::count_if(r->perFrame.begin(), r->perFrame.end(), [](double d) { return d > 16.7; })));
    value("sync_over_33", double(std::count_if(r->perFrame.begin(), r->perFrame.end(), [](double d) { return d > 33.0; })));
    value("sync_worst_ms", percentile(r->perFrame, 1.0));
    value("ui_cpu_ms", cpu);
    value("wall_ms", nowMs() - r->wallAtStart);
    memoryValues("streamed");
}

// The long conversation's tile: the list shows the newest first and it is the only one.
std::vector<Step> openSteps(QQuickWindow* w)
{
    std::vector<Step> steps = signInSteps(w);
    auto* openedAt = new double(-1);
    steps.push_back({ "at the shell", [w] { return shown(w, "sessionTile") != nullptr; },
        [w, openedAt] {
            // Give late loads a moment, then count what the signed-in shell holds.
            QTimer::singleShot(1500, w, [w, openedAt] {
                memoryValues("shell");
                *openedAt = nowMs();
                click(w, shown(w, "sessionTile"));
                auto connection = std::make_shared<QMetaObject::Connection>();
                *connection = QObject::connect(w, &QQuickWindow::frameSwapped, w, [w, openedAt, connection] {
                    QQuickItem* list = shown(w, "messageListView");
                    if (!list || list->property("count").toInt() < 2)
                        return;
                    QObject::disconnect(*connection);
                    value("open_ms", nowMs() - *openedAt);
                    value("open_messages", messageCount());
                });
            });
        },
        60000 });
    // Older pages load as the top comes near: keep the view at its top until all are in.
    steps.push_back({ "loading the whole conversation",
        [w] {
            QQuickItem* list = shown(w, "messageListView");
            if (!list)
                return false;
            const int expected = qEnvironmentVariableIntValue("ORVANE_PROBE_EXPECT");
            static QElapsedTimer lastSaid;
            if (!lastSaid.isValid() || lastSaid.elapsed() > 5000) {
                lastSaid.start();
                say(QStringLiteral("%1 of %2 messages loaded").arg(messageCount()).arg(expected));
            }
            if (messageCount() < expected || chat().isLoadingOlder()) {
                // A move, however small, is what asks for the next page.
                const double top = list->property("originY").toDouble();
                const bool atTop = list->property("contentY").toDouble() <= top + 0.5;
                list->setProperty("contentY", atTop ? top + 40 : top);
                return false;
            }
            return true;
        },
        [w] {
            value("loaded_messages", messageCount());
            QQuickItem* list = shown(w, "messageListView");
            list->setProperty("contentY", list->property("originY"));
            // Top to bottom, most of a screen at a time, each step drawn.
            auto* stepper = new QTimer(w);
            QObject::connect(stepper, &QTimer::timeout, w, [w, list, stepper] {
                const double y = list->property("contentY").toDouble();
                const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
                if (y >= end - 1) {
                    stepper->stop();
                    stepper->deleteLater();
                    list->setProperty("objectName", "scrolledThrough");
                    return;
                }
                list->setProperty("contentY", std::min(end, y + list->height() * 0.8));
            });
            stepper->start(40);
        },
        120000 });
    steps.push_back({ "scrolled to the bottom", [w] { return findItem(w->contentItem(), "scrolledThrough") != nullptr; },
        [w] {
            QTimer::singleShot(1500, w, [w] {
                memoryValues("long_conversation");
                value("long_conversation_text_chars", double(textChars(rowsOf(w))));
                // Once at rest: the formula engine lets go of its script when idle.
                auto atRest = [w] {
                    QTimer::singleShot(1000, w, [w] {
                        memoryValues("long_conversation_rest");
                        closeWindow(w);
                    });
                };
                TexRenderer& tex = TexRenderer::instance();
                if (!tex.isScriptLoaded())
                    return atRest();
                QElapsedTimer* idle = new QElapsedTimer;
                idle->start();
                QObject::connect(&tex, &TexRenderer::scriptUnloaded, w, [idle, atRest] {
                    value("tex_unloaded_after_ms", double(idle->elapsed()));
                    delete idle;
                    atRest();
                }, Qt::SingleShotConnection);
            });
        },
        300000 });
    return steps;
}

std::vector<Step> streamSteps(QQuickWindow* w)
{
    std::vector<Step> steps = signInSteps(w);
    for (Step& step : newConversationSteps(w, qEnvironmentVariable("ORVANE_PROBE_MESSAGE")))
        steps.push_back(std::move(step));
    auto* recorder = new LoopRecorder*(nullptr);
    steps.back().act = [w, recorder, send = steps.back().act] {
        *recorder = new LoopRecorder(w);
        send();
    };
    // Asked every 50 ms: while the answer streams only the engine's flag is read, since
    // walking the window's items would count towards the UI thread's time per delta.
    steps.push_back({ "answer finished", [w] { return !chat().isStreaming() && answerFinished(w); },
        [w, recorder] {
            reportStream(*recorder);
            closeWindow(w);
        },
        30 * 60 * 1000 });
    return steps;
}

std::vector<Step> soakSteps(QQuickWindow* w)
{
    std::vector<Step> steps = signInSteps(w);
    steps.push_back({ "starting a conversation from the list",
        [w] { return shown(w, "sessionsStartButton") || shown(w, "sessionsAddButton"); },
        [w] {
            QQuickItem* start = shown(w, "sessionsStartButton");
            click(w, start ? start : shown(w, "sessionsAddButton"));
        } });
    const int answers = std::max(1, qEnvironmentVariableIntValue("ORVANE_PROBE_ANSWERS"));
    auto* sentAt = new int(0);
    for (int i = 1; i <= answers; ++i) {
        const QString message = i % 2 ? QStringLiteral("#markdown") : QStringLiteral("#tools");
        steps.push_back({ QStringLiteral("answer %1: %2").arg(i).arg(message),
            [w] { return shown(w, "composerField") && shown(w, "composerSend"); },
            [w, message, sentAt] {
                *sentAt = messageCount();
                type(w, shown(w, "composerField"), message);
                QTest::keyClick(w, Qt::Key_Return);
            },
            60000 });
        steps.push_back({ QStringLiteral("answer %1 finished").arg(i),
            [w, sentAt] { return messageCount() >= *sentAt + 2 && answerFinished(w); },
            [w, i, answers] {
                if (i != 20 && i != 100 && i != answers)
                    return;
                // Deferred deletions and the last frames settle first.
                QTimer::singleShot(1000, w, [w, i, answers] {
                    memoryValues(QStringLiteral("soak_%1").arg(i));
                    value(QStringLiteral("soak_%1_text_chars").arg(i), double(textChars(rowsOf(w))));
                    if (i == answers)
                        closeWindow(w);
                });
            },
            120000 });
    }
    return steps;
}

} // namespace

// On a machine busy with other work a step may take far longer than in a test.
// A later run in the same keyring session finds the stored sign-in and skips the page.
std::vector<Step> patient(QQuickWindow* w, std::vector<Step> steps)
{
    for (Step& step : steps) {
        step.limitMs = std::max(step.limitMs, 180000);
        if (step.what != QLatin1String("signing in"))
            continue;
        auto atShell = [w] { return shown(w, "sessionsStartButton") || shown(w, "sessionsAddButton") || shown(w, "sessionTile"); };
        step.ready = [atShell, ready = step.ready] { return ready() || atShell(); };
        step.act = [atShell, act = step.act] {
            if (!atShell())
                act();
        };
    }
    return steps;
}

int main(int argc, char* argv[])
{
    return runOrvaneApp(argc, argv, [](QQmlApplicationEngine& engine) {
        auto* w = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        const QString mode = qEnvironmentVariable("ORVANE_PROBE_MODE");
        if (mode == QLatin1String("open"))
            new Script(patient(w, openSteps(w)));
        else if (mode == QLatin1String("stream"))
            new Script(patient(w, streamSteps(w)));
        else if (mode == QLatin1String("soak"))
            new Script(patient(w, soakSteps(w)));
        else {
            say("ORVANE_PROBE_MODE must be open, stream or soak");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(2); });
        }
    });
}
