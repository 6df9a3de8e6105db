/*
 * Loads the app's QML inside the test process against a small local HTTP server that records its
 * requests, so an unwanted fetch shows up as a count. One test loads pictures from several kinds
 * of address, with and without the app's network rule. The other signs in, gets an error full of
 * markup back, and checks how the card draws it. Both rely on the setup, which registers the
 * services the views use and builds the hostile text from the server's address.
 */
#include "app/app_test_support.h"
#include "app/bootstrap_di.h"
#include "app/local_only_network.h"
#include "app/qml_services.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"
#include "onboarding/data/workspace_store.h"
#include "privacy/data/consent_store.h"
#include "support/mini_http_server.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Reply = MiniHttpServer::Reply;

// Items that draw text, by the toolkit's text item types.
void collectTextItems(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item)
        return;
    // Matches by class name along the inheritance chain, so controls derived from these types,
    // such as Label and TextArea, are found as well without private headers.
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        out << item;
    for (QQuickItem* child : item->childItems())
        collectTextItems(child, out);
}

// Counts exact path matches since the server started. A test that may not be the first to use a
// path has to compare with an earlier count.
int requestsFor(const MiniHttpServer& server, const QByteArray& path)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

} // namespace

// Text from the server is never interpreted, and the QML engine fetches nothing from
// the network by itself.
class TestOutsideText : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Filled in initTestCase, because it contains the server's address. The login handler reads it
    // at request time and so sees the final text.
    QString _hostile;
    // Answers a login with a refusal that carries the hostile text, any path starting with /leak
    // with a real picture, and the rest with 404. The picture matters: a leaking fetch succeeds
    // and is plainly visible, both in the image status and in the request count.
    MiniHttpServer _server { [this](const MiniHttpServer::Request& r) -> Reply {
        if (r.path == "/v1/auth/login") {
            const QByteArray body = QJsonDocument(QJsonObject { { "error",
                QJsonObject { { "code", "kernel.refused" }, { "message", _hostile } } } }).toJson(QJsonDocument::Compact);
            return Reply { 400, body, "application/json", false, {} };
        }
        if (r.path.startsWith("/leak"))
            return Reply { 200, QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="), "image/png", false, {} };
        return Reply { 404, "{}", "application/json", false, {} };
    } };
    // The engine does not take ownership of its factory, so this member has to outlive the engines
    // that the tests create.
    LocalOnlyNetworkAccessManagerFactory _network;

private slots:
    void initTestCase()
    {
        _hostile = QStringLiteral("<img src=\"%1/leak-signin.png\"><b>Rich</b> <a href=\"https://example.com\">text</a>").arg(_server.baseUrl());
        auto prefs = std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini"));
        auto workspaces = WorkspaceStore::open(prefs);
        // Must come before the workspaces are moved into bootstrapDi, after which the local
        // pointer is empty.
        ensureLockedWorkspace(*workspaces, _server.baseUrl());
        bootstrapDi(ConsentStore::open(prefs), _server.baseUrl(), std::move(workspaces), prefs);
        registerQmlServices(_server.baseUrl());
    }

    void imagesLoadOnlyFromTheAppItself_data()
    {
        QTest::addColumn<bool>("appNetwork");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("loads");
        // The number of requests the server must see for the row's path, not counting earlier
        // ones.
        QTest::addColumn<int>("requests");
        // Without the app's rule the same engine does fetch it: the test can see a leak.
        // (Each row has its own address: the toolkit caches pictures across engines.)
        QTest::newRow("http, bare engine") << false << _server.baseUrl() + "/leak-bare.png" << true << 1;
        // Zero requests means the rule stops the fetch before it reaches the server; an error
        // after a request would still be a leak.
        QTest::newRow("http, app engine") << true << _server.baseUrl() + "/leak-app.png" << false << 0;
        // The picture is inside the address itself, so it must load without any request.
        QTest::newRow("data, app engine")
            << true
            << "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="
            << true << 0;
        QTest::newRow("resource, app engine") << true << "qrc:/Orvane/Theme/icons/info.svg" << true << 0;
    }
    void imagesLoadOnlyFromTheAppItself()
    {
        QFETCH(bool, appNetwork);
        QFETCH(QString, source);
        QFETCH(bool, loads);
        QFETCH(int, requests);
        // For a data address this is no path the server knows, so both counts are 0 and the
        // difference is 0 as the row expects.
        const QByteArray path = QUrl(source).path().toUtf8();
        const int before = requestsFor(_server, path);
        QQmlEngine engine;
        // Set before anything is loaded, since the engine creates its network managers through the
        // factory when it first needs them.
        if (appNetwork)
            engine.setNetworkAccessManagerFactory(&_network);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { }", QUrl());
        std::unique_ptr<QObject> image(component.createWithInitialProperties({ { "source", source } }));
        QVERIFY2(image, qPrintable(component.errorString()));
        // 1 ready, 3 error (Image.Status)
        QTRY_VERIFY_WITH_TIMEOUT(image->property("status").toInt() == 1 || image->property("status").toInt() == 3, 5000);
        // Leaves time for a late request to arrive before the count is compared.
        QTest::qWait(300);
        // Only "ready" counts as loaded. A blocked picture has to end in the error state, which
        // the wait above also accepts.
        QCOMPARE(image->property("status").toInt() == 1, loads);
        QCOMPARE(requestsFor(_server, path) - before, requests);
    }

    // A server error message full of markup shows as the characters it is, and the
    // image it names is never requested, even by an engine without the app's rule.
    void signInErrorShowsLiterally()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Orvane/Auth/SignInCard.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(600, 700);
        std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(card);
        card->setParentItem(window.contentItem());
        card->setWidth(420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        findItem(card.get(), "loginEmail")->setProperty("text", "ada@example.com");
        QQuickItem* password = findItem(card.get(), "loginPassword");
        QVERIFY(password);
        password->setProperty("text", "secret-password");
        QQuickItem* submit = findItem(card.get(), "loginSubmit");
        // The click goes to the window, so the button's centre is converted to scene coordinates:
        // for a button of 100 by 40, the local point (50, 20).
        QTest::mouseClick(&window, Qt::LeftButton, {}, submit->mapToScene(QPointF(submit->width() / 2, submit->height() / 2)).toPoint());
        // Proves that the click really submitted the form. The plain total works because no other
        // test here logs in.
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor(_server, "/v1/auth/login"), 1, 5000);

        QQuickItem* shown = nullptr;
        // Walks the tree anew on each attempt, because the error item may appear only after the
        // reply. The text property holds the raw string whatever the format, so finding it proves
        // nothing yet about how it is drawn; the checks below do that.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            QList<QQuickItem*> texts;
            collectTextItems(card.get(), texts);
            for (QQuickItem* t : texts)
                if (t->isVisible() && t->property("text").toString() == _hostile)
                    shown = t;
            return shown != nullptr;
        }()), 5000);
        // Gives a picture named in the markup time to be requested before the last check counts.
        QTest::qWait(500);
        QCOMPARE(shown->property("textFormat").toInt(), int(Qt::PlainText));

        // Drawn as its characters: as wide as the same string in a plain text item.
        QQmlComponent reference(&engine);
        reference.setData("import QtQuick\nText { textFormat: Text.PlainText }", QUrl());
        // The font is copied from the shown item, otherwise the widths could differ for reasons
        // other than markup. Interpreted tags would vanish from the line and change its width.
        std::unique_ptr<QObject> plain(reference.createWithInitialProperties(
            { { "text", _hostile }, { "font", shown->property("font") } }));
        QVERIFY(plain);
        QCOMPARE(shown->implicitWidth(), plain->property("implicitWidth").toReal());
        QCOMPARE(requestsFor(_server, "/leak-signin.png"), 0);
    }

    void cleanupTestCase()
    {
        // Runs inside qExec, so the services are disposed of while the application object still
        // exists.
        ServiceRegistry::instance().disposeAll();
    }
};

int main(int argc, char* argv[])
{
    // The style has to be chosen before any Qt Quick Controls type is loaded, hence a main of its
    // own.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    TestOutsideText test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_outside_text.moc"
