/*
 * Hosts the QML tests of the WeChat screen, with a recording channel in place of the kernel. The
 * setup registers the services and the channel first, then exposes the rig to QML once an engine
 * exists. Through it, QML tests deliver kernel events and read back what was sent.
 */
#include "core/registry/service_registry.h"
#include "shell/application/shell_bindings.h"
#include "core/prefs/preferences_store.h"
#include "wechat_test_support.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

// Plays the kernel's side for the screen and reports what the screen sent.
class WechatRig : public QObject {
    Q_OBJECT
public:
    // Not owned; null until applicationAvailable() sets it, so the methods below need that to run
    // first.
    RecordingChannel* channel = nullptr;

    Q_INVOKABLE void codeIssued() { channel->deliver(WechatQrcodeReadyEvent { QStringLiteral("http://127.0.0.1:9/wechat/scan/abc") }); }
    Q_INVOKABLE void linked(const QString& botId) { channel->deliver(WechatConfigEvent { botId }); }
    Q_INVOKABLE void status(const QString& s) { channel->deliver(WechatConnectionStatusEvent { s }); }
    Q_INVOKABLE int sentCount() const { return int(channel->sent.size()); }
    // The last frame sent, as its JSON text.
    Q_INVOKABLE QString lastSent() const
    {
        return channel->sent.empty() ? QString() : QString::fromStdString(channel->sent.back().toJson().dump());
    }
};

class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;
    WechatRig _rig;

public slots:
    void applicationAvailable()
    {
        // The style has to be chosen before any QML importing Qt Quick Controls loads.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        ShellBindings::registerServices(std::make_shared<PreferencesStore>(_dir.filePath("prefs.ini")));
        auto channel = std::make_unique<RecordingChannel>();
        // Taken before the move below, which leaves the local pointer empty.
        _rig.channel = channel.get();
        ServiceRegistry::instance().put<WechatChannel>(std::move(channel), true);
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("rig"), &_rig);
    }
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_wechat_views, Setup)

#include "tst_wechat_views.moc"
