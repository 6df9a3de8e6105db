/*
 * Checks that the transport, the status controller and the event dispatcher are registered as
 * permanent services and work together. Each register call returns a reference to the very object
 * the registry holds. Registering the dispatcher needs the transport in the registry, so the order
 * of the calls matters. The registry is shared by the whole process and is emptied after each
 * test.
 */
#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/service_registry.h"
#include "realtime/application/mcp_status_controller.h"
#include "realtime/application/realtime_bindings.h"
#include "realtime/application/tenant_event_dispatcher.h"
#include "transport/application/live_transport.h"
#include "transport/application/transport_bindings.h"

#include <QtTest>

// Start-up rows 11, 14 and 19: the transport, the tool-server statuses and the
// tenant event dispatcher on the registered transport.
class TestRealtimeBindings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function. Without it the transport from the first test
    // would still be registered in dispatcherNeedsTheTransport(), and the expected error would not
    // come.
    void cleanup() { ServiceRegistry::instance().disposeAll(); }

    void registersInStartUpOrder()
    {
        auto& registry = ServiceRegistry::instance();
        const KernelApiConfig config(QStringLiteral("https://kernel.test:7443"));

        LiveTransport& transport = TransportBindings::registerServices(config);
        // Compares addresses, so an equal copy would not do.
        QCOMPARE(&registry.find<LiveTransport>(), &transport);
        QVERIFY(registry.isPermanent<LiveTransport>());
        // Only the scheme changes, from https to wss; host and port 7443 are kept.
        QCOMPARE(transport.config().toWebSocketBase(), QStringLiteral("wss://kernel.test:7443"));
        QCOMPARE(transport.state(), LiveState::idle);
        // Registration leaves the transport idle and without a way to refresh tokens; both are up
        // to a later caller.
        QVERIFY(!transport.hasRefreshAccess());

        McpStatusController& statuses = RealtimeBindings::registerMcpStatus();
        QCOMPARE(&registry.find<McpStatusController>(), &statuses);
        QVERIFY(registry.isPermanent<McpStatusController>());

        TenantEventDispatcher& dispatcher = RealtimeBindings::registerDispatcher();
        QCOMPARE(&registry.find<TenantEventDispatcher>(), &dispatcher);
        QVERIFY(registry.isPermanent<TenantEventDispatcher>());

        // The dispatcher listens to the registered transport.
        int calls = 0;
        dispatcher.sessionChangedListeners.add([&](const QString&, const QString&) { ++calls; });
        dispatcher.start();
        // Emitting the signal by hand stands in for a socket. The count is compared right
        // afterwards, so the listeners have to run before the emit returns.
        emit transport.eventReceived(std::make_shared<const ServerEvent>(TenantEvent { "session_changed", "c1", std::nullopt, "INSERT" }));
        QCOMPARE(calls, 1);
    }

    void dispatcherNeedsTheTransport()
    {
        QVERIFY_THROWS_EXCEPTION(RegistryError, RealtimeBindings::registerDispatcher());
    }
};

QTEST_GUILESS_MAIN(TestRealtimeBindings)
#include "tst_realtime_bindings.moc"
