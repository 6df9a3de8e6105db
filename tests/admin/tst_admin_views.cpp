// The admin page under Qt Quick Test over a staged tenant: the own row's menu and
// the role dialog's save rule.
#include "admin/application/admin_controller.h"
#include "admin/data/admin_api.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/registry/service_registry.h"
#include "support/mini_http_server.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// Qt Quick Test calls these slots by name: applicationAvailable before an engine exists,
// qmlEngineAvailable once an engine is there, and cleanupTestCase after the tests have run.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<MiniHttpServer> _server;
    // Declared after the server, so it is destroyed before it.
    std::unique_ptr<KernelApiHttpClient> _http;

public slots:
    void applicationAvailable()
    {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The request is ignored, so whatever the page asks for gets this same list of two.
        _server = std::make_unique<MiniHttpServer>([](const MiniHttpServer::Request&) {
            MiniHttpServer::Reply r;
            r.body = R"({"identities":[
              {"id":"me","email":"me@x","display_name":"Me","role":"tenant_admin","tenant_id":"t","created_at":"2026-01-01T00:00:00Z"},
              {"id":"other","email":"other@x","role":"user","tenant_id":"t","created_at":"2026-01-01T00:00:00Z"}]})";
            return r;
        });
        _http = std::make_unique<KernelApiHttpClient>(KernelApiConfig(_server->baseUrl()), [] { return std::optional<QString>("t"); });
        auto& registry = ServiceRegistry::instance();
        AdminApi& api = registry.put(std::make_unique<AdminApi>(*_http));
        registry.put(std::make_unique<AdminController>(api));
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    // Emptying the registry here drops the controller and the api while the client they were built
    // on still exists.
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_admin_views, Setup)

#include "tst_admin_views.moc"
