// The account screens under Qt Quick Test: the theme and language pickers over the
// real controllers, and the password page over a staged server.
#include "account/application/account_deletion.h"
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"
#include "account/data/account_api.h"
#include "account_server.h"
#include "core/registry/service_registry.h"
#include "core/prefs/preferences_store.h"
#include "desktop/application/desktop_bindings.h"
#include "shell/application/shell_bindings.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

// What the QML cases see of the staged server.
class StagedAccount : public QObject {
    Q_OBJECT
public:
    explicit StagedAccount(AccountServer& server)
        : _server(server)
    {
    }
    Q_INVOKABLE int requestCount() const { return int(_server.server.requests().size()); }

private:
    AccountServer& _server;
};

class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;
    // Members are destroyed in reverse order, so the staged object goes before the server it
    // refers to.
    std::unique_ptr<AccountServer> _server;
    std::unique_ptr<StagedAccount> _staged;

public slots:
    // Quick Test calls this once the application object exists and before any engine, so the
    // services are registered by the time QML is loaded.
    void applicationAvailable()
    {
        // The style must be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        auto prefs = std::make_shared<PreferencesStore>(_dir.filePath(QStringLiteral("p.ini")));
        ShellBindings::registerServices(prefs);
        DesktopBindings::registerServices(prefs);
        _server = std::make_unique<AccountServer>();
        auto& registry = ServiceRegistry::instance();
        // put hands back a reference to the stored object, which the three controllers below
        // share.
        AccountApi& api = registry.put(std::make_unique<AccountApi>(_server->http));
        registry.put(std::make_unique<ProfileController>(api));
        registry.put(std::make_unique<PasswordChangeController>(api, []() -> QCoro::Task<void> { co_return; }));
        registry.put(std::make_unique<UsageController>(api));
        _staged = std::make_unique<StagedAccount>(*_server);
        // The singleton is only lent to QML: _staged keeps ownership, so it has to live as long as
        // the engine uses it.
        qmlRegisterSingletonInstance("Orvane.AccountTest", 1, 0, "StagedAccount", _staged.get());
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    // Disposes of the registered services while _server still exists, since the API was built on
    // its client.
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_account_views, Setup)

#include "tst_account_views.moc"
