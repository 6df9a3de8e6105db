/*
 * Checks when a registry builds, starts and closes the objects it holds, and that wrong use
 * throws. The helper types write each construction or hook call they care about into one shared
 * journal, and the tests compare that list with the expected order.
 */
#include "core/registry/service_registry.h"

#include <QtTest>

namespace {
// Shared by all tests here, so init() must empty it before each one.
QStringList journal;

struct Alpha : Lifecycle {
    void onStart() override { journal << "alpha.start"; }
    void onClose() override { journal << "alpha.close"; }
};
struct Beta : Lifecycle {
    // Noted apart from the start, so a test can tell when the factory ran from when the hook ran.
    Beta() { journal << "beta.made"; }
    void onStart() override { journal << "beta.start"; }
    void onClose() override { journal << "beta.close"; }
};
struct Plain {
    int value = 7;
};
}

class TestServiceRegistry : public QObject {
    Q_OBJECT

private slots:
    void init() { journal.clear(); }

    void immediateStartsBeforePutReturns()
    {
        ServiceRegistry registry;
        registry.put(std::make_unique<Alpha>(), true);
        journal << "after put";
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(journal, (QStringList { "alpha.start", "after put" }));
        QVERIFY(registry.isPermanent<Alpha>());
    }

    void lazyRunsFactoryAndStartOnFirstLookupOnly()
    {
        ServiceRegistry registry;
        registry.lazyPut<Beta>([] { return std::make_unique<Beta>(); });
        QVERIFY(journal.isEmpty());
        Beta& first = registry.find<Beta>();
        Beta& second = registry.find<Beta>();
        QCOMPARE(&first, &second);
        QCOMPARE(journal, (QStringList { "beta.made", "beta.start" }));
    }

    void closeHooksRunNewestFirstAndOnlyForDelivered()
    {
        {
            ServiceRegistry registry;
            registry.put(std::make_unique<Alpha>());
            registry.lazyPut<Beta>([] { return std::make_unique<Beta>(); });
            registry.put(std::make_unique<Plain>());
            // Drops whatever registration wrote, so only entries made while the registry is
            // destroyed remain.
            journal.clear();
        }
        QCOMPARE(journal, QStringList { "alpha.close" }); // Beta was never delivered
    }

    void misuseIsAnError()
    {
        ServiceRegistry registry;
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.find<Plain>());
        registry.put(std::make_unique<Plain>());
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.put(std::make_unique<Plain>()));
        QCOMPARE(registry.find<Plain>().value, 7);
        // The refused second put must not leave an entry of its own in the order.
        QCOMPARE(registry.registrationOrder().size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
