// The memory a conversation with five charts costs while it is scrolled through
// once, top to bottom: the app's own process and the web engine's helpers, before,
// at the peak and at the end. Prints figures; never fails on them. Run under a
// display: xvfb-run -a build/bin/bench_visual_memory
#include "bench_figures.h"
#include "core/webview/web_view_environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Samples private memory over the whole process tree, because the web engine runs its helpers as
// separate processes. main() builds the list from the embedded QML, shows it in a window and moves
// it down in fixed steps, pausing at each so charts can start. measure() finds the tree anew for
// every sample, as helpers come and go during the scroll. The sample with the most memory is kept
// together with the number of web views alive at that moment.
struct Memory {
    qint64 privateKb = 0;
    int processes = 0;
};

qint64 privateKbOf(const QString& pid)
{
    return bench::memoryOf(pid).privateKb;
}

// Reads the parent's pid from /proc. A process that has ended since the listing gives an empty
// string, which matches no pid in the tree.
QString parentOf(const QString& pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    // The name in brackets may hold spaces: the fields after it are what we read.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return QString::fromLatin1(fields.value(1));
}

// This process and every process below it.
Memory measure()
{
    QStringList tree { QString::number(getpid()) };
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Repeats until a pass adds nothing, since a child can be listed before its parent. If 98 is
    // this process, 99 its child and 100 the child of 99, the names sort as 100, 98, 99: the first
    // pass adds 99, the second 100, the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString& pid : all) {
            // Names in /proc that are not numbers convert to 0 and are skipped.
            if (pid.toInt() > 0 && !tree.contains(pid) && tree.contains(parentOf(pid))) {
                tree << pid;
                grew = true;
            }
        }
    }
    Memory m;
    for (const QString& pid : tree)
        m.privateKb += privateKbOf(pid);
    m.processes = int(tree.size());
    return m;
}

void print(const char* moment, const Memory& m, int webViews)
{
    std::printf("%-28s %7.1f MB private in %2d processes, %d web views\n", moment, double(m.privateKb) / 1024.0, m.processes,
        webViews);
    // Pushes each line out at once, so progress shows during the run even when the output goes to
    // a pipe.
    std::fflush(stdout);
}

// Walks the visual tree, which also reaches the delegates the list creates, and counts items by
// object name. Hidden items count too.
int countWebViews(QQuickItem* item)
{
    int n = item->objectName() == QLatin1String("visualWebView") ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        n += countWebViews(child);
    return n;
}

// Even rows are 500 px of mostly empty text, odd rows hold a chart, so ten rows give five charts
// spread over the scroll. The cacheBuffer keeps delegates alive up to 600 px outside the view,
// which affects how many web views exist at once. Even rows pass an empty package.
const char* kConversation = R"(
import QtQuick
import Orvane.Visuals
ListView {
    width: 900
    height: 700
    model: 10
    cacheBuffer: 600
    delegate: Item {
        required property int index
        width: ListView.view.width
        height: index % 2 === 0 ? 500 : inline.height + 12
        Text {
            visible: index % 2 === 0
            text: "Answer text between the charts, row " + index
        }
        InteractiveVisualInline {
            id: inline
            y: 6
            visible: index % 2 === 1
            width: parent.width - 32
            x: 16
            packageText: visible ? JSON.stringify({ kind: "echarts_spec", runtimeVersion: 1, visualId: "chart-" + index,
                title: "t", estimatedHeight: 320, option: { xAxis: { type: "category", data: ["a", "b", "c", "d"] },
                yAxis: { type: "value" }, series: [{ type: "bar", data: [index, 3, 5, 2] }] } }) : ""
        }
    }
}
)";

} // namespace

int main(int argc, char* argv[])
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Qt requires this attribute to be set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    webViewEnvironment::_initWindowsWebViewEnvironment();
    if (!webViewEnvironment::shared()) {
        std::fprintf(stderr, "no web engine here (as root, set QTWEBENGINE_DISABLE_SANDBOX=1)\n");
        return 1;
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kConversation, QUrl(QStringLiteral("qrc:/bench_visual_memory.qml")));
    QQuickWindow window;
    window.resize(900, 700);
    // The pointer owns the root item; setParentItem() below only places it in the scene. Being
    // declared after the window and engine, it is destroyed before both.
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(component.create()));
    if (!list) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    list->setParentItem(window.contentItem());
    // The engine and the list already exist here, so their cost is part of this baseline.
    print("before the window", measure(), 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    QTest::qWait(1500);
    print("top of the conversation", measure(), countWebViews(list.get()));

    // Starts at 0 KB, so the first sample in the loop replaces it.
    Memory peak;
    int peakViews = 0;
    QElapsedTimer clock;
    clock.start();
    // The furthest contentY at which the view is still filled: content of 3100 px in a 700 px view
    // gives 2400, reached in 21 stops, or at least 8.4 s of waiting.
    const double end = list->property("contentHeight").toDouble() - list->height();
    for (double y = 0; y <= end; y += 120) {
        list->setProperty("contentY", y);
        // Long enough for a chart that came into view to boot.
        QTest::qWait(400);
        const Memory now = measure();
        if (now.privateKb > peak.privateKb) {
            peak = now;
            // Counted only on a new peak, so the number belongs to the same stop as the memory
            // figure.
            peakViews = countWebViews(list.get());
        }
    }
    print("peak while scrolling", peak, peakViews);
    QTest::qWait(1500);
    print("bottom of the conversation", measure(), countWebViews(list.get()));
    std::printf("scrolled %.0f px in %lld ms\n", end, clock.elapsed());
    return 0;
}
