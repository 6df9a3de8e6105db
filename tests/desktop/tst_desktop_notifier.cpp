#include "chat/chat_controller_fixture.h"
#include "desktop/application/desktop_notifier.h"
#include "desktop/data/freedesktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QtTest>

// A notification service of the test's own on the private session bus that the
// test runs in (dbus-run-session): it records every Notify call and can report a click.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify: replacesId is what the caller asked to replace, id is what it was given
    // in return.
    struct Call {
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id;
    };
    QList<Call> calls;
    // A test that needs another capability must add it before the notifier can ask for the list.
    QStringList capabilities { QStringLiteral("body"), QStringLiteral("actions") };
    uint nextId = 41;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // The parameter types form the D-Bus signature that callers are matched against, so the
    // unnamed ones have to stay.
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int)
    {
        // A replacement keeps its id. With a fresh service a first call with 0 gets 41, a call
        // replacing 41 gets 41 again, and the next call with 0 gets 42.
        const uint id = replacesId ? replacesId : nextId++;
        calls.append(Call { replacesId, summary, body, actions, hints, id });
        // Emitted after the append, so a waiter woken by it already finds the call in the list.
        emit notified();
        return id;
    }
    void CloseNotification(uint) { }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void notified();
};

// The notifier between the real chat controller (its events from a fake
// transport) and the stand-in service, over D-Bus.
struct NotifierFixture {
    // Member order matters: notifier is built from chat.prefs and service, so both must be
    // declared above it, and it is destroyed before chat.
    ControllerFixture chat;
    bool windowActive = false;
    QStringList logged;
    FreedesktopNotifications* service = new FreedesktopNotifications(
        [] { return QDBusConnection::sessionBus(); }, QStringLiteral("Orvane"), QStringLiteral("app.orvane.Desktop"),
        QStringLiteral("app.orvane.Desktop"));
    DesktopNotifier notifier { chat.prefs, service };

    NotifierFixture()
    {
        // This callback and the one for the window state capture this, so a fixture must stay
        // where it was built and not be copied or moved.
        service->setLogger([this](const QString& line) { logged << line; });
        // The title holds the first four characters of the conversation id, which lets tests tell
        // from the summary whose notification they got.
        notifier.watch(chat.controller, [](const QString& id) { return QStringLiteral("Trip to ") + id.left(4); });
        // Reads the member on each call, so a test can change windowActive between two events.
        notifier.setWindowActive([this] { return windowActive; });
    }
    // Plays a whole answer: one delta with the text, then the stop event that ends it.
    // Json(text).dump() adds the quotes and escapes line breaks, so "All done." becomes
    // "delta":"All done." in the event.
    void answer(const QString& session, const std::string& text)
    {
        chat.deliver(session, "content_delta", "\"delta\":" + Json(text).dump());
        chat.deliver(session, "message_stop", R"("promptTokens":1,"completionTokens":1)");
    }
    void askPermission(const QString& session)
    {
        chat.deliver(session, "permission_request", R"("requestId":"r1","toolName":"shell","input":{"cmd":"ls"})");
    }
};

class TestDesktopNotifier : public QObject {
    Q_OBJECT

    QDBusConnection _serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in"));
    // The bus refers to this object by plain pointer while it is registered, so stopServing() must
    // unregister it before the reset.
    std::unique_ptr<StandInNotifications> _server;

    void serve()
    {
        _server = std::make_unique<StandInNotifications>();
        // The object is exported before the name is claimed, so a client that sees the name also
        // finds the object behind it.
        QVERIFY(_serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), _server.get(),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(_serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void stopServing()
    {
        _serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        _serverBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        _server.reset();
    }
    // Runs the event loop until count calls have come or about five seconds have passed. The final
    // test is for equality, so a surplus call already recorded fails too; calls that come later go
    // unnoticed.
    bool waitForCalls(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (_server->calls.size() < count && clock.elapsed() < 5000) {
            // Waiting in slices of 200 ms makes the loop look at the list and the clock again even
            // when no signal comes.
            QSignalSpy notified(_server.get(), &StandInNotifications::notified);
            notified.wait(200);
        }
        return _server->calls.size() == count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(_serverBus.isConnected(), "run inside dbus-run-session");
    }
    void cleanupTestCase()
    {
        // The member must let go of the connection first, because Qt keeps it open while a
        // QDBusConnection object still refers to it.
        _serverBus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    }
    void init() { serve(); }
    void cleanup() { stopServing(); }

    void answerInAnInactiveWindowNotifiesOnce()
    {
        NotifierFixture f;
        const QString s = f.chat.open();
        // The body must skip the empty first line, lose the blanks around the second and leave out
        // the third.
        f.answer(s, "\n  Paris has three good routes.  \nThe first goes north.");
        QVERIFY(waitForCalls(1));
        const StandInNotifications::Call& call = _server->calls.first();
        QCOMPARE(call.summary, QStringLiteral("Trip to ") + s.left(4));
        QCOMPARE(call.body, QStringLiteral("Paris has three good routes."));
        QCOMPARE(call.replacesId, 0u);
        // The key a service reports when the notification itself is clicked;
        // clickOpensThatConversation() depends on it.
        QCOMPARE(call.actions.value(0), QStringLiteral("default"));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("app.orvane.Desktop"));
    }

    void longAnswerIsCutAndMarkupEscapedWhereRead()
    {
        _server->capabilities << QStringLiteral("body-markup");
        NotifierFixture f;
        const QString s = f.chat.open();
        f.answer(s, "<b>" + std::string(120, 'x'));
        QVERIFY(waitForCalls(1));
        // The answer has 3 + 120 = 123 characters. The cut keeps 99 of them, the tag and 96 x, and
        // adds the ellipsis. Escaping comes after the cut, so the sent body may be longer than 100
        // characters and no entity is cut in half.
        QCOMPARE(_server->calls.first().body, QStringLiteral("&lt;b&gt;") + QString(96, QLatin1Char('x')) + QChar(0x2026));
    }

    // Nothing must come for the first event; the second one (which does notify) shows
    // that the first was handled and dropped, not still on its way.
    void quietCases_data()
    {
        QTest::addColumn<bool>("windowActive");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("stopReason");
        QTest::newRow("window in front") << true << true << "";
        QTest::newRow("switch off") << false << false << "";
        QTest::newRow("user stopped the answer") << false << true << "cancelled";
    }
    void quietCases()
    {
        QFETCH(bool, windowActive);
        QFETCH(bool, enabled);
        QFETCH(QString, stopReason);
        NotifierFixture f;
        f.windowActive = windowActive;
        f.notifier.setEnabled(enabled);
        const QString quiet = f.chat.open();
        f.chat.deliver(quiet, "content_delta", R"("delta":"Done.")");
        f.chat.deliver(quiet, "message_stop", stopReason.isEmpty() ? std::string() : "\"stopReason\":\"" + stopReason.toStdString() + "\"");

        f.windowActive = false;
        f.notifier.setEnabled(true);
        const QString loud = f.chat.open();
        f.askPermission(loud);
        QVERIFY(waitForCalls(1));
        // Had the first event notified, the count would be two or this summary would carry the
        // first conversation's id.
        QCOMPARE(_server->calls.first().summary, QStringLiteral("Trip to ") + loud.left(4));
    }

    void switchIsRemembered()
    {
        NotifierFixture f;
        QVERIFY(f.notifier.enabled());
        QSignalSpy changed(&f.notifier, &DesktopNotifier::enabledChanged);
        f.notifier.setEnabled(false);
        QCOMPARE(changed.size(), 1);
        // The second notifier shares only the preferences with the first, so the false it reports
        // must have been read from there.
        DesktopNotifier next(f.chat.prefs, new FreedesktopNotifications([] { return QDBusConnection::sessionBus(); }, "", "", ""));
        QVERIFY(!next.enabled());
    }

    void permissionAndQuestionNotify_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("body");
        QTest::newRow("permission") << "permission_request" << R"("requestId":"r1","toolName":"shell","input":{})"
                                    << "A tool is waiting for your approval.";
        QTest::newRow("question") << "question_request" << R"("requestId":"q1","questions":[{"question":"Which city?"}])"
                                  << "The agent has a question for you.";
    }
    void permissionAndQuestionNotify()
    {
        QFETCH(QString, type);
        QFETCH(QString, members);
        QFETCH(QString, body);
        NotifierFixture f;
        const QString s = f.chat.open();
        // The temporary byte array lives until the end of this statement, which keeps the pointer
        // valid during the call.
        f.chat.deliver(s, type.toUtf8().constData(), members.toStdString());
        QVERIFY(waitForCalls(1));
        QCOMPARE(_server->calls.first().body, body);
    }

    void sameConversationIsReplacedOthersStack()
    {
        NotifierFixture f;
        const QString a = f.chat.open();
        f.askPermission(a);
        QVERIFY(waitForCalls(1));
        f.answer(a, "All done.");
        QVERIFY(waitForCalls(2));
        const QString b = f.chat.open();
        f.answer(b, "Other one.");
        QVERIFY(waitForCalls(3));
        QCOMPARE(_server->calls[1].replacesId, _server->calls[0].id);
        QCOMPARE(_server->calls[1].body, QStringLiteral("All done."));
        QCOMPARE(_server->calls[2].replacesId, 0u);
        QVERIFY(_server->calls[2].id != _server->calls[0].id);
    }

    void clickOpensThatConversation()
    {
        NotifierFixture f;
        const QString a = f.chat.open();
        f.answer(a, "First.");
        const QString b = f.chat.open();
        f.answer(b, "Second.");
        QVERIFY(waitForCalls(2));
        // The first two may go out in either order.
        const auto ofA = std::find_if(_server->calls.cbegin(), _server->calls.cend(),
            [&](const StandInNotifications::Call& c) { return c.summary.endsWith(a.left(4)); });
        QVERIFY(ofA != _server->calls.cend());
        QSignalSpy requested(&f.notifier, &DesktopNotifier::conversationRequested);
        // Of the three signals only the last has both a known id and the default key. D-Bus keeps
        // the order of one sender's messages, so once the third has led to a request, the first
        // two have already been handled.
        emit _server->ActionInvoked(ofA->id, QStringLiteral("other-action"));
        emit _server->ActionInvoked(ofA->id + 1000, QStringLiteral("default")); // someone else's
        emit _server->ActionInvoked(ofA->id, QStringLiteral("default"));
        QVERIFY(requested.wait(3000));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().toString(), a);
    }

    void withoutAServiceNothingHappensAndOneLine()
    {
        // init() has already started the service, so it is taken away before the notifier exists.
        stopServing();
        NotifierFixture f;
        const QString s = f.chat.open();
        f.answer(s, "One.");
        QTRY_COMPARE_WITH_TIMEOUT(f.logged.size(), 1, 5000);
        f.answer(s, "Two.");
        const QString t = f.chat.open();
        f.askPermission(t);
        // A call on the same connection answers after the failures of those above;
        // their replies are then waiting in the event queue.
        QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
        QCoreApplication::processEvents();
        // The later answer and the permission request failed as well, but only the first failure
        // may write a line.
        QCOMPARE(f.logged.size(), 1);
        serve();
        f.answer(t, "Three.");
        QVERIFY(waitForCalls(1));
        QCOMPARE(f.logged.size(), 1);
        QVERIFY2(f.logged.first().startsWith("[desktop] desktop notifications unavailable"), qPrintable(f.logged.first()));
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktop_notifier.moc"
