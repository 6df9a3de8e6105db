// The yardstick of the start-up and memory figures: the least a Qt Quick app with
// Material controls costs here. A window with a label, two text fields and a button;
// prints the same first-frame line as the app so bench_startup times both alike.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>

namespace {

const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
ApplicationWindow {
    width: 1180
    height: 780
    visible: true
    Material.theme: Material.Dark
    ColumnLayout {
        anchors.centerIn: parent
        width: 360
        Label { text: "Sign in"; font.pixelSize: 24 }
        TextField { placeholderText: "E-mail"; Layout.fillWidth: true }
        TextField { placeholderText: "Password"; echoMode: TextInput.Password; Layout.fillWidth: true }
        Button { text: "Sign in"; Layout.fillWidth: true }
    }
}
)";

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(kWindow);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    // Timed and written where the frame is swapped, on the render thread, as the app does.
    auto done = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, done, sinceStart] {
        if (done->exchange(true))
            return;
        std::fprintf(stderr, "[bare] first sign-in frame after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stderr);
    }, Qt::DirectConnection);
    return QGuiApplication::exec();
}
