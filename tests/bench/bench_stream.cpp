// Streams an answer in 5-character content deltas through the chat engine as the
// live transport would deliver them: router, stream assembler, display grouping
// and the list models, with a stand-in view that reads every row it is told
// changed. Prints the time per delta and the total; never fails on a time.

#include "chat/stream_rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr int kDelta = 5;

struct Result {
    qint64 medianNs = 0;
    qint64 p99Ns = 0;
    qint64 worstNs = 0;
    int worstAt = 0;
    qint64 totalNs = 0;
    int deltas = 0;
    int rowsChanged = 0;
    int rowsInsertedOrRemoved = 0;
    int resets = 0;
    int textLength = 0;
};

// One run: a fresh controller, `history` earlier messages, then the answer.
Result run(int bytes, int history, bool viewReads)
{
    StreamRig rig(history);
    ChatController& controller = rig.controller;
    const QString sessionId = rig.sessionId;
    const auto transport = rig.transport;

    DisplayItemListModel* rows = controller.displayItems();
    Result r;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, rows, [&](const QModelIndex& from, const QModelIndex& to) {
        r.rowsChanged += to.row() - from.row() + 1;
        if (!viewReads)
            return;
        for (int row = from.row(); row <= to.row(); ++row) {
            const QVariant m = rows->data(rows->index(row), DisplayItemListModel::MessageRole);
            r.textLength = m.toMap().value(QStringLiteral("text")).toString().size();
        }
    });
    auto structural = [&] { ++r.rowsInsertedOrRemoved; };
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows, structural);
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, rows, structural);
    QObject::connect(rows, &QAbstractItemModel::modelReset, rows, [&] { ++r.resets; });

    const QString text = answerText(bytes);
    std::vector<ServerEvent> events;
    for (int at = 0; at < text.size(); at += kDelta)
        events.emplace_back(ContentDelta { sessionId, text.mid(at, kDelta) });
    // The first delta fills the placeholder row; count the steady state after it.
    emit transport->serverEvent(events.front());
    r.rowsChanged = 0;

    std::vector<qint64> times;
    times.reserve(events.size());
    QElapsedTimer total;
    total.start();
    QElapsedTimer one;
    for (size_t i = 1; i < events.size(); ++i) {
        one.start();
        emit transport->serverEvent(events[i]);
        times.push_back(one.nsecsElapsed());
    }
    r.totalNs = total.nsecsElapsed();
    const int changedWhileStreaming = r.rowsChanged;
    emit transport->serverEvent(ServerEvent(MessageStop { sessionId, std::nullopt, 10, 20 }));

    r.rowsChanged = changedWhileStreaming;
    std::vector<qint64> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    r.deltas = int(times.size());
    r.medianNs = sorted[sorted.size() / 2];
    r.p99Ns = sorted[sorted.size() * 99 / 100];
    r.worstNs = sorted.back();
    r.worstAt = int(std::max_element(times.begin(), times.end()) - times.begin()) + 1;
    if (controller.session(sessionId)->messages()->last()->text != text)
        std::fprintf(stderr, "bench_stream: the assembled answer differs from the streamed text\n");
    return r;
}

// The run with the median total out of `repeats`, so one noisy run does not decide.
Result medianOf(int repeats, int bytes, int history, bool viewReads)
{
    std::vector<Result> results;
    for (int i = 0; i < repeats; ++i)
        results.push_back(run(bytes, history, viewReads));
    std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.totalNs < b.totalNs; });
    return results[results.size() / 2];
}

void print(const char* label, const Result& r)
{
    std::printf("%-32s %6d %9.2f us %9.2f us %9.1f us (#%-4d) %8.2f ms %6d %4d %3d\n", label, r.deltas,
        r.medianNs / 1000.0, r.p99Ns / 1000.0, r.worstNs / 1000.0, r.worstAt, r.totalNs / 1.0e6, r.rowsChanged,
        r.rowsInsertedOrRemoved, r.resets);
}

// A 1 MB answer in one run, with the stand-in view: the median time of the 1,000
// deltas that end at each point, and the running total when the answer reaches
// each length. Flat medians and totals in proportion to the length mean the cost
// of a delta does not depend on how long the answer already is.
struct LongResult {
    std::vector<double> medianUs; // per point
    std::vector<double> totalMs; // per total
};

LongResult longAnswer(int length, const std::vector<int>& points, const std::vector<int>& totals)
{
    StreamRig rig;
    DisplayItemListModel* rows = rig.controller.displayItems();
    qsizetype seen = 0;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, rows, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int row = from.row(); row <= to.row(); ++row)
            seen = rows->data(rows->index(row), DisplayItemListModel::MessageRole).toMap().value(QStringLiteral("text")).toString().size();
    });
    const QString text = answerText(length);
    std::vector<qint64> times;
    times.reserve(size_t(length / kDelta + 1));
    QElapsedTimer one;
    for (int at = 0; at < text.size(); at += kDelta) {
        const ServerEvent event = rig.delta(text.mid(at, kDelta));
        one.start();
        rig.deliver(event);
        times.push_back(one.nsecsElapsed());
    }
    if (rig.last()->text != text || seen != text.size())
        std::fprintf(stderr, "bench_stream: the assembled answer differs from the streamed text\n");

    LongResult r;
    for (int point : points) {
        const size_t end = size_t(point / kDelta);
        std::vector<qint64> window(times.begin() + qsizetype(end - 1000), times.begin() + qsizetype(end));
        std::nth_element(window.begin(), window.begin() + 500, window.end());
        r.medianUs.push_back(window[500] / 1000.0);
    }
    for (int total : totals)
        r.totalMs.push_back(std::accumulate(times.begin(), times.begin() + total / kDelta, qint64(0)) / 1.0e6);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int repeats = 9;
    std::printf("bench_stream: %d-character content deltas -> router -> assembler -> grouping -> list models\n", kDelta);
    std::printf("(median run of %d by total; counted after the first delta, which fills the answer's placeholder row;\n"
                " 'rows ~' = display rows redrawn, '+/-' = rows inserted or removed, 'rst' = model resets)\n\n",
        repeats);
    std::printf("%-32s %6s %12s %12s %20s %11s %6s %4s %3s\n", "scenario", "deltas", "median/delta", "p99/delta",
        "worst/delta (at #)", "total", "rows ~", "+/-", "rst");

    const Result a20 = medianOf(repeats, 20 * 1024, 0, true);
    const Result a40 = medianOf(repeats, 40 * 1024, 0, true);
    print("20 KB answer, view reads rows", a20);
    print("40 KB answer, view reads rows", a40);
    const Result e20 = medianOf(repeats, 20 * 1024, 0, false);
    const Result e40 = medianOf(repeats, 40 * 1024, 0, false);
    print("20 KB answer, engine only", e20);
    print("40 KB answer, engine only", e40);
    const Result h20 = medianOf(repeats, 20 * 1024, 400, true);
    const Result h40 = medianOf(repeats, 40 * 1024, 400, true);
    print("20 KB after 400 messages, view", h20);
    print("40 KB after 400 messages, view", h40);

    std::printf("\ntotal 40 KB / 20 KB (linear is 2.0): view %.2f, engine only %.2f, after 400 messages %.2f\n",
        double(a40.totalNs) / double(a20.totalNs), double(e40.totalNs) / double(e20.totalNs),
        double(h40.totalNs) / double(h20.totalNs));

    // The long answer: the run with the median 800 KB total out of three.
    constexpr int kb = 1024;
    const std::vector<int> points { 10 * kb, 100 * kb, 1024 * kb };
    const std::vector<int> totals { 100 * kb, 800 * kb };
    std::vector<LongResult> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(longAnswer(1024 * kb, points, totals));
    std::sort(runs.begin(), runs.end(), [](const LongResult& a, const LongResult& b) { return a.totalMs[1] < b.totalMs[1]; });
    const LongResult& l = runs[1];
    std::printf("\n1 MB answer, view reads rows (median of 3 runs by the 800 KB total)\n");
    std::printf("median of the 1,000 deltas up to 10 KB %.2f us, 100 KB %.2f us, 1 MB %.2f us (1 MB / 10 KB %.2f)\n",
        l.medianUs[0], l.medianUs[1], l.medianUs[2], l.medianUs[2] / l.medianUs[0]);
    std::printf("total up to 100 KB %.1f ms, up to 800 KB %.1f ms (800 / 100 %.2f, linear is 8)\n", l.totalMs[0],
        l.totalMs[1], l.totalMs[1] / l.totalMs[0]);
    return 0;
}
