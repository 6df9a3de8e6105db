/*
 * Checks how McpStatusController folds status events into a list and shows that list to QML.
 * Events go in through apply(); the tests read the outcome as typed statuses() and as maps through
 * the "statuses" property. A server keeps the place of its first report and takes over its latest
 * status whole, error included.
 */
#include "realtime/application/mcp_status_controller.h"

#include <QSignalSpy>
#include <QtTest>

class TestMcpStatusController : public QObject {
    Q_OBJECT

private slots:
    void keepsLatestStatusPerServerInFirstReportOrder()
    {
        McpStatusController controller;
        QSignalSpy changed(&controller, &McpStatusController::statusesChanged);

        // Sessions s1 and s2 both report "files", yet one entry results: the server name alone is
        // the key, not the session id.
        controller.apply(McpStatusEvent { "s1", "files", "failed", QString("timeout") });
        controller.apply(McpStatusEvent { "s1", "search", "connected", std::nullopt });
        controller.apply(McpStatusEvent { "s2", "files", "connected", std::nullopt });

        const std::vector<McpServerStatus> expected {
            { "files", "connected", std::nullopt }, // replaced in place; the old error is gone
            { "search", "connected", std::nullopt },
        };
        QVERIFY(controller.statuses() == expected);
        // Three events give three signals for a list of two entries, so replacing an entry
        // notifies as well as adding one.
        QCOMPARE(changed.count(), 3);
    }

    void publishesMapsWithErrorOnlyWhenSent()
    {
        McpStatusController controller;
        controller.apply(McpStatusEvent { "s1", "files", "failed", QString("timeout") });
        controller.apply(McpStatusEvent { "s1", "search", "connected", std::nullopt });

        const QVariantList statuses = controller.property("statuses").toList();
        QCOMPARE(statuses.size(), 2);
        QCOMPARE(statuses[0].toMap(),
            (QVariantMap { { "name", "files" }, { "status", "failed" }, { "error", "timeout" } }));
        // Comparing maps also compares their keys, so an "error" key with a null value would fail
        // here.
        QCOMPARE(statuses[1].toMap(), (QVariantMap { { "name", "search" }, { "status", "connected" } }));
    }
};

QTEST_GUILESS_MAIN(TestMcpStatusController)
#include "tst_mcp_status_controller.moc"
