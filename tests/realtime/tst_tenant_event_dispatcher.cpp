/*
 * Tests how TenantEventDispatcher turns decoded server events into listener calls. JSON frames
 * pass through decodeServerEvent() and are emitted on a LiveTransport that is never told to
 * connect, so no server takes part. The dispatcher routes only between start() and stop(), while
 * listeners are added and removed separately through handles. The tests fix which events reach
 * which listeners, in what order, and what happens over repeated sign-ins.
 */
#include "realtime/application/tenant_event_dispatcher.h"

#include <QtTest>

namespace {

// Gives null for a frame that does not decode. Otherwise the event is moved into a shared const
// object, the form that eventReceived carries.
ServerEventPtr decoded(const char* frame)
{
    auto event = decodeServerEvent(QString::fromUtf8(frame));
    return event ? std::make_shared<const ServerEvent>(std::move(*event)) : nullptr;
}

// Records every listener call as one line.
struct Calls {
    QStringList lines;

    // The listeners keep a pointer to this object, so it must neither move nor go away while the
    // dispatcher can still receive events.
    void listenTo(TenantEventDispatcher& d)
    {
        d.sessionChangedListeners.add([this](const QString& rowId, const QString& op) { lines << "session " + rowId + " " + op; });
        d.transcriptAppendedListeners.add(
            [this](const QString& sessionId, const QString& rowId) { lines << "transcript " + sessionId + " " + rowId; });
        d.permissionResolvedListeners.add([this](const QString& sessionId, const QString& requestId, const QString& decision,
                                              const QString& source) {
            lines << "permission " + sessionId + " " + requestId + " " + decision + " " + source;
        });
    }
};

} // namespace

class TestTenantEventDispatcher : public QObject {
    Q_OBJECT

private slots:
    void routes_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QStringList>("calls");
        // This frame has no sessionId: for a session change the row id itself names the session,
        // and the listener gets "c1" from there.
        QTest::newRow("session inserted")
            << QByteArray(R"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"c1","op":"INSERT"})")
            << QStringList { "session c1 INSERT" };
        // A deletion takes the same route as an insert; the listener can tell them apart only by
        // the op that is passed through.
        QTest::newRow("session deleted")
            << QByteArray(R"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"c1","sessionId":"c1","op":"DELETE"})")
            << QStringList { "session c1 DELETE" };
        // Here rowId is the transcript entry and sessionId the conversation. The listener gets the
        // conversation first, hence "c1 e7".
        QTest::newRow("transcript appended")
            << QByteArray(R"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t","rowId":"e7","sessionId":"c1","op":"INSERT"})")
            << QStringList { "transcript c1 e7" };
        // Without a sessionId there is no conversation to name, so the event is dropped and not
        // reported with an empty id.
        QTest::newRow("transcript appended without conversation")
            << QByteArray(R"({"type":"tenant_event","kind":"transcript_appended","tenantId":"t","rowId":"e7","op":"INSERT"})")
            << QStringList {};
        // The frame still decodes as a tenant event, sessionId included; it is the kind that keeps
        // it from the listeners.
        QTest::newRow("unlisted kind")
            << QByteArray(R"({"type":"tenant_event","kind":"user_changed","tenantId":"t","rowId":"u1","sessionId":"c1","op":"UPDATE"})")
            << QStringList {};
        QTest::newRow("permission resolved")
            << QByteArray(R"({"type":"permission_resolved","sessionId":"c1","requestId":"r1","decision":"allow","source":"web"})")
            << QStringList { "permission c1 r1 allow web" };
        QTest::newRow("other event") << QByteArray(R"({"type":"content_delta","sessionId":"c1","delta":"x"})")
                                     << QStringList {};
    }

    void routes()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, calls);
        // Declared before the dispatcher, which refers to it, so that it is destroyed after it.
        // Nothing has to answer at this address.
        LiveTransport transport(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")));
        TenantEventDispatcher dispatcher(transport);
        Calls recorded;
        recorded.listenTo(dispatcher);
        dispatcher.start();
        const ServerEventPtr event = decoded(frame.constData());
        // Without this check a frame that failed to decode could pass for one that rightly reaches
        // no listener.
        QVERIFY(event);
        emit transport.eventReceived(event);
        QCOMPARE(recorded.lines, calls);
    }

    void listenersRunInOrderUntilRemoved()
    {
        LiveTransport transport(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")));
        TenantEventDispatcher dispatcher(transport);
        QStringList order;
        dispatcher.sessionChangedListeners.add([&](const QString&, const QString&) { order << "first"; });
        // Only the middle handle is kept: taking it out shows that the listeners on both sides
        // stay and keep their order.
        const auto second = dispatcher.sessionChangedListeners.add([&](const QString&, const QString&) { order << "second"; });
        dispatcher.sessionChangedListeners.add([&](const QString&, const QString&) { order << "third"; });
        dispatcher.start();
        const auto event = decoded(R"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"c","op":"UPDATE"})");
        emit transport.eventReceived(event);
        QCOMPARE(order, (QStringList { "first", "second", "third" }));

        QVERIFY(dispatcher.sessionChangedListeners.remove(second));
        // A used handle reports false on a second removal and leaves the other listeners alone, as
        // the next event shows.
        QVERIFY(!dispatcher.sessionChangedListeners.remove(second));
        order.clear();
        emit transport.eventReceived(event);
        QCOMPARE(order, (QStringList { "first", "third" }));
    }

    // The signed-in gate's cycle: listeners in and start, stop and listeners out, again.
    void idleBetweenSignInsAndNeverDoubled()
    {
        LiveTransport transport(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")));
        TenantEventDispatcher dispatcher(transport);
        const auto event = decoded(R"({"type":"tenant_event","kind":"session_changed","tenantId":"t","rowId":"c","op":"INSERT"})");
        int applied = 0;
        // Each call adds one more listener, so its handle must be removed before the next sign-in,
        // or a single event would be counted twice.
        auto signIn = [&] {
            const auto id = dispatcher.sessionChangedListeners.add([&](const QString&, const QString&) { ++applied; });
            dispatcher.start();
            dispatcher.start(); // a second start does not subscribe twice
            return id;
        };

        emit transport.eventReceived(event); // before the first sign-in: idle
        QCOMPARE(applied, 0);

        auto id = signIn();
        dispatcher.stop();
        dispatcher.sessionChangedListeners.remove(id);
        QVERIFY(!dispatcher.isStarted());
        emit transport.eventReceived(event); // signed out: not routed
        QCOMPARE(applied, 0);

        // One event after a complete cycle takes applied from 0 to 1. A doubled subscription or a
        // listener left from the first sign-in would make it 2.
        id = signIn();
        emit transport.eventReceived(event);
        QCOMPARE(applied, 1);
        QCOMPARE(dispatcher.sessionChangedListeners.size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestTenantEventDispatcher)
#include "tst_tenant_event_dispatcher.moc"
