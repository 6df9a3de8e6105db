#include "chat_view_rig.h"
#include "core/registry/service_registry.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// The chat page and its bubbles under Qt Quick Test, over a controller fed by a
// fake transport ("ChatRig" in QML).
class Setup : public QObject {
    Q_OBJECT
    ChatViewRig* _rig = nullptr;

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _rig = new ChatViewRig;
        ServiceRegistry::instance().put(_rig->makeController(), true);
        qmlRegisterSingletonInstance("Orvane.ChatTest", 1, 0, "ChatRig", _rig);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_chat_views, Setup)

#include "tst_chat_views.moc"
