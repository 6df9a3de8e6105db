/*
 * Builds small JSON packages, loads them into InteractiveVisualInline items on one shared engine
 * and window, and checks the state their controllers reach. Two kinds of stimulus drive a visual:
 * a booted page that sends its own messages, and messages the test posts straight into the
 * controller. Page-driven results arrive later and are polled with timeouts, while posted messages
 * are checked at once. The environment, import path and exposed window from initTestCase must be
 * in place before any visual is made.
 */
#include "app/app_test_support.h"
#include "chat/visuals/domain/visual_package_codec.h"
#include "core/webview/web_view_environment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QtTest>
#include <unistd.h>

// The inline visual in a real web view: the runtime page boots, reports, fails and
// is held to its page the way the chat relies on. One engine for the whole file.
namespace {

// The id is pasted into the JSON text unescaped, so it has to be plain characters without quotes
// or backslashes. Messages are matched to a visual by this id.
QString chartPackage(const QString& id)
{
    return QStringLiteral(R"({"kind":"echarts_spec","runtimeVersion":1,"visualId":"%1","title":"t","estimatedHeight":320,
        "option":{"xAxis":{"type":"category","data":["a","b"]},"yAxis":{"type":"value"},"series":[{"type":"bar","data":[1,2]}]}})")
        .arg(id);
}

// Goes through QJsonObject so that quotes and markup in the html and js are escaped properly. With
// the defaults, a page starts at 150 and may move between 80 and 1200.
QString localPackage(const QString& id, const QString& html, const QString& js, int estimated = 150, int minHeight = 80,
    int maxHeight = 1200)
{
    QJsonObject o { { "kind", "visual_package" }, { "runtimeVersion", 2 }, { "visualId", id }, { "title", "t" },
        { "estimatedHeight", estimated }, { "html", html }, { "css", "" }, { "js", js }, { "minHeight", minHeight },
        { "maxHeight", maxHeight } };
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Everything the process writes to standard error while it lives.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, so output that bypasses the C stream is caught as well. The
    // flush comes first so that text buffered earlier still goes to the old destination.
    StderrCapture()
    {
        _file.open();
        std::fflush(stderr);
        _saved = dup(2);
        dup2(_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Reads through a second handle on purpose: descriptor 2 shares its file offset with _file, so
    // reading through _file would move the place where the next message is written. Each call
    // returns everything captured so far, which lets a test poll it.
    QString text()
    {
        std::fflush(stderr);
        QFile read(_file.fileName());
        read.open(QIODevice::ReadOnly);
        return QString::fromUtf8(read.readAll());
    }
    // Flushes before switching back so that buffered text lands in the capture file. Setting
    // _saved to -1 makes a second call do nothing, so a test may restore early and leave the
    // destructor to run again.
    void restore()
    {
        if (_saved < 0)
            return;
        std::fflush(stderr);
        dup2(_saved, 2);
        close(_saved);
        _saved = -1;
    }

private:
    QTemporaryFile _file;
    int _saved = -1;
};

} // namespace

class TstVisualHost : public QObject {
    Q_OBJECT

    QQmlEngine _engine;
    // Gives the visuals a shown window to live in. Items are attached to it as visual children
    // only; each Host keeps ownership of its own root and takes it out of the window when it goes
    // out of scope.
    QQuickWindow _window;

    // A visual inside a height-change scope that counts its calls.
    struct Host {
        // Owns the whole item tree. The two raw pointers below are reached through it and must not
        // be used after it is gone; moving a Host leaves them valid because the items stay where
        // they are.
        std::unique_ptr<QQuickItem> root;
        QQuickItem* visual = nullptr;
        QObject* controller = nullptr;

        int scopeCalls() const { return root->property("scopeCalls").toInt(); }
        bool ready() const { return controller->property("ready").toBool(); }
        QString reason() const { return controller->property("errorReason").toString(); }
        double height() const { return controller->property("currentHeight").toDouble(); }
        // Controller and test share a thread, so the call runs before invokeMethod returns and its
        // effect can be compared without waiting.
        void post(const QString& json) const
        {
            QMetaObject::invokeMethod(controller, "handleBridgeMessage", Q_ARG(QString, json));
        }
    };

    // On a QML error the message is logged and the returned Host holds only null pointers. With
    // shown false no web view exists, so nothing but the test talks to the controller.
    Host make(const QString& packageText, int timeoutMs = 20000, bool legacy = false, bool shown = true)
    {
        QQmlComponent component(&_engine);
        component.setData(R"(
import QtQuick
import Orvane.Chat
import Orvane.Visuals
VisualHeightChangeScope {
    id: scope
    property int scopeCalls: 0
    property alias visual: inline
    width: 640
    height: 900
    onVisualHeightChanged: scope.scopeCalls++
    InteractiveVisualInline { id: inline; width: parent.width }
}
)",
            QUrl(QStringLiteral("qrc:/visual_host_test.qml")));
        Host host;
        host.root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!host.root) {
            qWarning() << component.errorString();
            return host;
        }
        host.visual = host.root->property("visual").value<QQuickItem*>();
        // Timeout, legacy mode and visibility are set before packageText, so they already hold
        // when the package arrives.
        host.visual->setProperty("readyTimeoutMs", timeoutMs);
        host.visual->setProperty("legacy", legacy);
        host.visual->setVisible(shown);
        host.visual->setProperty("packageText", packageText);
        host.controller = host.visual->property("controller").value<QObject*>();
        host.root->setParentItem(_window.contentItem());
        return host;
    }

private slots:
    void initTestCase()
    {
        webViewEnvironment::_initWindowsWebViewEnvironment();
        QVERIFY2(webViewEnvironment::shared().has_value(), "the web engine is needed for this test");
        _engine.addImportPath(QStringLiteral("qrc:/"));
        _window.resize(640, 900);
        _window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&_window));
    }

    // The chart keeps its estimate of 320. The local page starts from 150 but holds a 260 pixel
    // block, so its report must raise the height to at least 260; the check is a range, not an
    // exact value.
    void chartBootsAndLocalPageReportsItsHeight()
    {
        Host chart = make(chartPackage("chart-1"));
        QVERIFY(chart.root);
        QTRY_VERIFY_WITH_TIMEOUT(chart.ready(), 15000);
        QVERIFY(findItem(chart.visual, "visualWebView"));
        QVERIFY(!findItem(chart.visual, "visualSpinner")->isVisible());
        QCOMPARE(chart.height(), 320.0);
        QCOMPARE(chart.reason(), QString());

        // A page taller than its estimate grows the box, within its bounds, and tells the chat.
        Host local = make(localPackage("app-1", "<div style='height:260px'>tall</div>", "", 150));
        QTRY_VERIFY_WITH_TIMEOUT(local.ready(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(local.height() >= 260 && local.height() < 280, 10000);
        QVERIFY(local.scopeCalls() >= 1);
        QCOMPARE(local.visual->height(), local.height());
    }

    // Local rows 1 and 2 start at 300 with bounds 100 to 400, so 50 becomes 100 and 1000 becomes
    // 400, one call each. From 300, a report of 301.5 differs by 1.5 and changes nothing, while
    // 302 differs by 2 and is applied.
    void heightsAreClampedAndSmallChangesIgnored_data()
    {
        QTest::addColumn<QString>("packageText");
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("scopeCalls");
        const QString local = localPackage("v", "", "", 300, 100, 400);
        QTest::newRow("local under its minimum") << local << 50.0 << 100.0 << 1;
        QTest::newRow("local over its maximum") << local << 1000.0 << 400.0 << 1;
        QTest::newRow("chart over 1200") << chartPackage("v") << 2000.0 << 1200.0 << 1;
        QTest::newRow("1.5 units is ignored") << localPackage("v", "", "", 300) << 301.5 << 300.0 << 0;
        QTest::newRow("2 units resize") << localPackage("v", "", "", 300) << 302.0 << 302.0 << 1;
    }
    void heightsAreClampedAndSmallChangesIgnored()
    {
        QFETCH(QString, packageText);
        QFETCH(double, reported);
        QFETCH(double, height);
        QFETCH(int, scopeCalls);
        // Not shown: no web view, the messages come from the test alone.
        Host host = make(packageText, 20000, false, false);
        host.post(QStringLiteral(R"({"visualId":"v","type":"height","value":%1})").arg(reported));
        QCOMPARE(host.height(), height);
        QCOMPARE(host.visual->implicitHeight(), height);
        QCOMPARE(host.scopeCalls(), scopeCalls);
        // Another visual's message changes nothing.
        host.post(QStringLiteral(R"({"visualId":"w","type":"height","value":700})"));
        host.post(QStringLiteral(R"({"visualId":"w","type":"error","message":"not mine"})"));
        QCOMPARE(host.height(), height);
        QCOMPARE(host.reason(), QString());
    }

    // Every row starts 500 below the origin. Three delegates of 500 make 1500, less the 400 view
    // leaves a furthest position of 1100: 500 + 120 gives 620, 500 - 120 gives 380, and 5000
    // either way stops at 1100 or 0.
    void wheelMovementScrollsTheList_data()
    {
        QTest::addColumn<bool>("bottomUp");
        QTest::addColumn<double>("deltaY");
        QTest::addColumn<double>("contentY");
        QTest::newRow("down") << false << 120.0 << 620.0;
        QTest::newRow("up") << false << -120.0 << 380.0;
        QTest::newRow("past the end") << false << 5000.0 << 1100.0;
        QTest::newRow("past the start") << false << -5000.0 << 0.0;
        QTest::newRow("bottom-up list, same screen direction") << true << 120.0 << 620.0;
    }
    void wheelMovementScrollsTheList()
    {
        QFETCH(bool, bottomUp);
        QFETCH(double, deltaY);
        QFETCH(double, contentY);
        QQmlComponent component(&_engine);
        component.setData(R"(
import QtQuick
import Orvane.Visuals
ListView {
    width: 600
    height: 400
    model: 3
    delegate: Item {
        width: 600
        height: 500
        InteractiveVisualInline { objectName: "visual" + index; width: parent.width; visible: false }
    }
}
)",
            QUrl(QStringLiteral("qrc:/visual_scroll_test.qml")));
        std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(list, qPrintable(component.errorString()));
        list->setParentItem(_window.contentItem());
        if (bottomUp)
            list->setProperty("verticalLayoutDirection", 1);
        // Lets the list lay itself out for the chosen direction before originY is read. A
        // bottom-up list does not start at 0, so positions are set and compared relative to that
        // origin.
        QTest::qWait(0);
        const double origin = list->property("originY").toDouble();
        list->setProperty("contentY", origin + 500);
        // The middle delegate spans 500 to 1000 from the origin in both directions, so it is the
        // one in view at the starting position.
        QQuickItem* visual = findItem(list.get(), "visual1");
        QVERIFY(visual);
        visual->setProperty("packageText", chartPackage("v"));
        QObject* controller = visual->property("controller").value<QObject*>();
        QMetaObject::invokeMethod(controller, "handleBridgeMessage",
            Q_ARG(QString, QStringLiteral(R"({"visualId":"v","type":"scroll","deltaY":%1})").arg(deltaY)));
        QCOMPARE(list->property("contentY").toDouble() - origin, contentY);
    }

    void silentPageEndsInTheTimeoutCard()
    {
        // A page of the trusted host that never answers (nothing serves it here).
        Host host = make(QStringLiteral("https://%1/silent").arg(visuals::trustedVisualHost()), 400, true);
        QVERIFY(host.controller->property("remote").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(host.reason(), QStringLiteral("bridgeTimeout"), 5000);
        QQuickItem* card = findItem(host.visual, "visualErrorCard");
        QVERIFY(card && card->isVisible());
        QCOMPARE(findItem(card, "visualErrorTitle")->property("text").toString(), QStringLiteral("Graphic did not respond"));
        // Polled because the web view may be removed a little after the card appears.
        QTRY_VERIFY(!findItem(host.visual, "visualWebView"));

        // A late "ready" changes nothing.
        host.post(QStringLiteral(R"({"visualId":"%1","type":"ready"})").arg(host.controller->property("visualId").toString()));
        QVERIFY(!host.ready());
        QCOMPARE(host.reason(), QStringLiteral("bridgeTimeout"));

        // Emptied first so that text left from earlier cannot satisfy the comparison. A timeout
        // carries no detail, so the copied text ends right after "details=".
        QGuiApplication::clipboard()->clear();
        QMetaObject::invokeMethod(findItem(card, "visualErrorCopy"), "clicked");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("reason=VisualErrorReason.bridgeTimeout details="));
    }

    // Covers both sources of a runtimeError: a message posted to a visual that is already ready,
    // and an exception thrown by the package's own script. Either way an error replaces the page,
    // even after a successful boot.
    void errorsShowTheCardWithTheirDetail()
    {
        // After "ready".
        Host ready = make(chartPackage("chart-2"));
        QTRY_VERIFY_WITH_TIMEOUT(ready.ready(), 15000);
        ready.post(QStringLiteral(R"({"visualId":"chart-2","type":"error","message":"series 3 is broken"})"));
        QCOMPARE(ready.reason(), QStringLiteral("runtimeError"));
        QQuickItem* card = findItem(ready.visual, "visualErrorCard");
        QVERIFY(card->isVisible());
        QCOMPARE(findItem(card, "visualErrorTitle")->property("text").toString(), QStringLiteral("Graphic failed to load"));
        QCOMPARE(findItem(card, "visualErrorDetail")->property("text").toString(), QStringLiteral("series 3 is broken"));
        QTRY_VERIFY(!findItem(ready.visual, "visualWebView"));

        // From the page itself: the package's script throws while it boots.
        Host throwing = make(localPackage("app-2", "<p>x</p>", "throw new Error('kaput')"));
        QTRY_COMPARE_WITH_TIMEOUT(throwing.reason(), QStringLiteral("runtimeError"), 15000);
        // Looks for the thrown text inside the detail, since the page may report it with other
        // words around it.
        QVERIFY(throwing.controller->property("errorDetail").toString().contains(QStringLiteral("kaput")));
    }

    // A package cannot leave its page: links are vetoed and logged, and the page's
    // policy keeps it from loading anything from the network.
    void packagesStayInTheirPage()
    {
        // Starts before the visual is made, so nothing logged during boot is missed.
        StderrCapture err;
        // The script registers its violation listener before the fetch, so the refusal is heard
        // and emitted as a "blocked" event. The click waits 50 ms and then tries to leave the page
        // through the link.
        Host host = make(localPackage("app-3", "<a id='go' href='https://example.com/next'>next</a>",
            "document.addEventListener('securitypolicyviolation', function (e) {"
            "  OrvaneVisual.emit('blocked', { uri: e.blockedURI }); });"
            "fetch('https://127.0.0.1:9/data.json').catch(function () { });"
            "setTimeout(function () { document.getElementById('go').click(); }, 50);"));
        QTRY_VERIFY_WITH_TIMEOUT(host.ready(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(err.text().contains(QStringLiteral("[visual-inline] cancelled nav to https://example.com/next")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(err.text().contains(QStringLiteral("[visual-inline] event blocked payload={\"uri\":\"https://127.0.0.1:9/data.json\"}")),
            10000);
        err.restore();
        QQuickItem* web = findItem(host.visual, "visualWebView");
        QVERIFY(web);
        QVERIFY(web->property("url").toUrl().host() != QStringLiteral("example.com"));
        // A vetoed link and a refused request leave the visual working; neither counts as an
        // error.
        QCOMPARE(host.reason(), QString());
    }
};

// Written out because the style and the shared OpenGL contexts have to be set before the
// application object exists. The test object comes after it, since its window member needs a
// running QGuiApplication, and is destroyed before it.
int main(int argc, char* argv[])
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    TstVisualHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_visual_host.moc"
