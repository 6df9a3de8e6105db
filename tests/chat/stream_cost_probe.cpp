// Appends 1,000 five-character content deltas to an answer that already holds
// N kilobytes (the first argument), through the whole chat engine as the live
// transport delivers them, with a stand-in view that reads every changed row and,
// as the answer's Markdown model does, the live text of the streaming answer.
// tst_stream_cost runs it under callgrind, which counts only appendDeltas().

#include "chat/stream_rig.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

[[gnu::noinline]] qsizetype appendDeltas(StreamRig& rig, const std::vector<ServerEvent>& events)
{
    for (const ServerEvent& event : events)
        rig.deliver(event);
    return rig.last()->text.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int kilobytes = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    StreamRig rig;
    DisplayItemListModel* rows = rig.controller.displayItems();
    qsizetype seen = 0;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, rows, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int row = from.row(); row <= to.row(); ++row)
            seen = rows->data(rows->index(row), DisplayItemListModel::MessageRole).toMap().value(QStringLiteral("text")).toString().size();
    });
    GrowingText* live = rig.controller.streamingAnswer();
    QObject::connect(live, &GrowingText::changed, live, [&] { seen = live->text().size(); });

    const QString head = answerText(kilobytes * 1024);
    if (!head.isEmpty())
        rig.deliver(rig.delta(head));
    std::vector<ServerEvent> events;
    const QString tail = answerText(5000);
    for (int at = 0; at < tail.size(); at += 5)
        events.push_back(rig.delta(tail.mid(at, 5)));

    const qsizetype length = appendDeltas(rig, events);
    if (length != head.size() + tail.size() || seen != length) {
        std::fprintf(stderr, "stream_cost_probe: the answer holds %lld characters, the view saw %lld, expected %lld\n",
            qlonglong(length), qlonglong(seen), qlonglong(head.size() + tail.size()));
        return 1;
    }
    std::printf("%lld\n", qlonglong(length));
    return 0;
}
