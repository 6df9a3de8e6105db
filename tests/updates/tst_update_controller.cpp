/*
 * Checks the update controller as it comes out of the service registry once UpdatesBindings has
 * registered it: permanent, idle and with constant properties only. The registry is one instance
 * for the whole process, so the test empties it before and after.
 */
#include "core/registry/service_registry.h"
#include "updates/application/update_controller.h"
#include "updates/application/updates_bindings.h"

#include <QtTest>

class TestUpdateController : public QObject {
    Q_OBJECT

private slots:
    void registeredPermanentlyAndIdleForGood()
    {
        ServiceRegistry::instance().disposeAll();
        UpdatesBindings::registerServices();
        auto& registry = ServiceRegistry::instance();
        QVERIFY(registry.isPermanent<UpdateController>());
        const UpdateController& updates = registry.find<UpdateController>();
        QCOMPARE(updates.phase(), UpdatePhase::idle);
        QVERIFY(!updates.available().has_value());
        QCOMPARE(updates.progress(), 0.0);
        QVERIFY(!updates.errorText().has_value());
        QVERIFY(!updates.dismissed());
        // Nothing can change them, so the views never redraw the strip.
        const QMetaObject* mo = updates.metaObject();
        // Starting at propertyOffset() leaves out inherited properties; QObject's objectName is
        // not constant and would fail the check.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            QVERIFY2(mo->property(i).isConstant(), mo->property(i).name());
        ServiceRegistry::instance().disposeAll();
    }
};

QTEST_GUILESS_MAIN(TestUpdateController)
#include "tst_update_controller.moc"
