/*
 * Prepares the world in which the Qt Quick tests run the chat page. Once the application exists,
 * it starts a kernel, signs up, authenticates the socket and registers a chat controller built
 * over that connection. The QML engine then gets its import path, and the controller is disposed
 * of at the end. Failures during set-up stop the program with qFatal, since no page test could
 * mean anything without a connection.
 */
#include "chat/application/chat_controller.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "core/registry/service_registry.h"
#include "live_stack.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

// The chat page against the reference kernel: a signed-up account, the live
// transport and the chat engine as start-up wires them, and the demo agent.
class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir _dir;
    // Declared in order of dependence: later members use earlier ones and are destroyed before
    // them.
    KernelProcess _kernel;
    std::unique_ptr<LiveStack> _stack;
    std::unique_ptr<TranscriptApi> _api;
    std::unique_ptr<LastSeenStore> _lastSeen;

public slots:
    void applicationAvailable()
    {
        // The style has to be chosen before any QML that imports the controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Paced so that a tool call stays on screen for a moment.
        if (!_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("30") }))
            qFatal("the reference kernel did not start: %s", qPrintable(_kernel.error()));
        _stack = std::make_unique<LiveStack>(_kernel, _dir.filePath(QStringLiteral("prefs.ini")));
        if (!_stack->signUp())
            qFatal("sign-up failed");
        waitForTask(_stack->transport.connect(_stack->token()));
        if (!_stack->waitForState(LiveState::authed))
            qFatal("the live transport did not authenticate");
        _api = std::make_unique<TranscriptApi>(_stack->auth.http);
        auto prefs = _stack->auth.prefs;
        _lastSeen = std::make_unique<LastSeenStore>([prefs] { return prefs; });
        auto controller = std::make_unique<ChatController>(*_lastSeen, [] { return std::optional<QString>("en"); },
            [](const McpStatusEvent&) { }, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, *_api,
            std::make_shared<LiveTransportChatAdapter>(_stack->transport));
        ServiceRegistry::instance().put(std::move(controller), true);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    // The controller refers to members of this object, so it is disposed of while they still
    // exist.
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_chat_page_kernel, Setup)

#include "tst_chat_page_kernel.moc"
