// Shortcuts, their sheet, the quick switcher and find under Qt Quick Test, over a
// chat controller fed by a fake transport and a conversation list set in place.
#include "../chat/chat_view_rig.h"
#include "../sessions/sessions_server.h"
#include "core/registry/service_registry.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// What the QML cases cannot do themselves.
class KeysRig : public QObject {
    Q_OBJECT
public:
    SessionsController* sessions = nullptr;

    // Puts conversations into the list: [{ id, title, pinned }].
    Q_INVOKABLE void setSessions(const QVariantList& rows)
    {
        std::vector<SessionSummary> items;
        for (const QVariant& v : rows) {
            const QVariantMap m = v.toMap();
            SessionSummary s;
            s.sessionId = m.value("id").toString();
            s.title = m.value("title").toString();
            s.pinned = m.value("pinned").toBool();
            items.push_back(s);
        }
        sessions->items()->setAll(std::move(items));
    }
    // An input method's composition in the item: preedit text, or "" to end it.
    Q_INVOKABLE void compose(QObject* item, const QString& preedit)
    {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(item, &event);
    }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
};

class Setup : public QObject {
    Q_OBJECT
    ChatViewRig* _chat = nullptr;
    std::unique_ptr<SessionsServer> _server;
    std::unique_ptr<SessionsApi> _api;
    KeysRig* _keys = nullptr;

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _chat = new ChatViewRig;
        ServiceRegistry::instance().put(_chat->makeController(), true);
        _server = std::make_unique<SessionsServer>();
        _api = std::make_unique<SessionsApi>(_server->http);
        auto sessions = std::make_unique<SessionsController>(*_api);
        _keys = new KeysRig;
        _keys->sessions = sessions.get();
        ServiceRegistry::instance().put(std::move(sessions), true);
        qmlRegisterSingletonInstance("Orvane.ChatTest", 1, 0, "ChatRig", _chat);
        qmlRegisterSingletonInstance("Orvane.KeysTest", 1, 0, "KeysRig", _keys);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_keys_views, Setup)
#include "tst_keys_views.moc"
