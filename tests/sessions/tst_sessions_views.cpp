// The conversation list's views under Qt Quick Test, over a staged server.
#include "core/registry/service_registry.h"
#include "sessions/application/sessions_controller.h"
#include "sessions/data/sessions_api.h"
#include "sessions_server.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// What the QML cases see of the staged server.
class StagedSessions : public QObject {
    Q_OBJECT
public:
    explicit StagedSessions(SessionsServer& server)
        : _server(server)
    {
    }
    Q_INVOKABLE int patchCount() const
    {
        int n = 0;
        for (const auto& r : _server.server.requests())
            n += r.method == "PATCH" ? 1 : 0;
        return n;
    }
    // "GET list" answers with this status from now on; 0 clears it.
    Q_INVOKABLE void failList(int status)
    {
        if (status)
            _server.failures.insert(QStringLiteral("GET list"), status);
        else
            _server.failures.remove(QStringLiteral("GET list"));
    }
    // Requests of this method ("PATCH", "DELETE") answer with this status from now on; 0 clears it.
    Q_INVOKABLE void failMethod(const QString& method, int status)
    {
        if (status)
            _server.failures.insert(method, status);
        else
            _server.failures.remove(method);
    }
    // Hides the rows (an account without conversations) or brings them back.
    Q_INVOKABLE void hideRows(bool hide)
    {
        if (hide)
            std::swap(_server.rows, _hidden);
        else if (_server.rows.empty())
            std::swap(_server.rows, _hidden);
    }
    // The first page arrives one byte per this many milliseconds.
    Q_INVOKABLE void slowFirstPage(int ms) { _server.slowFirstPageMs = ms; }
    Q_INVOKABLE QString lastBody() const
    {
        return _server.server.requests().isEmpty() ? QString() : QString::fromUtf8(_server.server.requests().last().body);
    }

private:
    SessionsServer& _server;
    std::vector<Json> _hidden;
};

class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<SessionsServer> _server;
    std::unique_ptr<SessionsApi> _api;
    std::unique_ptr<StagedSessions> _staged;

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _server = std::make_unique<SessionsServer>();
        // Two a page: the short first page makes the view ask for the rest by itself.
        _server->pageSize = 2;
        _server->rows = { SessionsServer::row("s1", "2026-03-07T09:05:00Z", true, "  Spaced title"),
            SessionsServer::row("s2", "2026-03-06T09:05:00Z"), SessionsServer::row("s3", "2026-03-05T09:05:00Z") };
        _server->rows[1]["firstPrompt"] = "What is the weather";
        _api = std::make_unique<SessionsApi>(_server->http);
        ServiceRegistry::instance().put(std::make_unique<SessionsController>(*_api), true);
        _staged = std::make_unique<StagedSessions>(*_server);
        qmlRegisterSingletonInstance("Orvane.SessionsTest", 1, 0, "StagedSessions", _staged.get());
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_sessions_views, Setup)

#include "tst_sessions_views.moc"
