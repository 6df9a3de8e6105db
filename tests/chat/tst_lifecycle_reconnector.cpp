/*
 * Follows an application or window event until the chat connection is revived. Qt states and
 * window signals enter an AppLifecycleSource, which emits lifecycleStateChanged; a
 * LifecycleReconnector attached to that source runs its reconnect callback and then its refresh
 * callback when a resume follows time in the background. The first tests log those callbacks in a
 * string list, while the last one wires the real services through ChatBindings with a fake
 * transport. That test works on the shared ServiceRegistry instance, so it empties the registry
 * before and after use.
 */
#include "chat/application/chat_bindings.h"
#include "chat/application/lifecycle_reconnector.h"
#include "chat/data/last_seen_store.h"
#include "chat/data/transcript_api.h"
#include "chat_test_support.h"
#include "core/kernel_api/kernel_api_http_client.h"
#include "core/prefs/preferences_store.h"
#include "core/registry/service_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for a QWindow: the two signals the source listens to, nothing graphical.
class FakeWindow : public QObject {
    Q_OBJECT
signals:
    // watchWindow takes a plain QObject and refuses one without these signals, so their names and
    // argument types are what make this class acceptable as a window.
    void windowStateChanged(Qt::WindowState state);
    void visibleChanged(bool visible);
};

} // namespace

class TestLifecycleReconnector : public QObject {
    Q_OBJECT

private slots:
    void reconnectsOnlyAfterBeingInTheBackground_data()
    {
        // The enumerators convert to int by themselves, which lets the column be a plain list; the
        // test casts each value back before emitting it.
        QTest::addColumn<QList<int>>("states"); // AppLifecycleState values in order
        QTest::addColumn<int>("revivals");
        using S = AppLifecycleState;
        QTest::newRow("hidden then resumed") << QList<int> { S::hidden, S::resumed } << 1;
        QTest::newRow("paused then resumed") << QList<int> { S::paused, S::resumed } << 1;
        // Losing focus is not an absence: inactive followed by resumed must leave the connection
        // alone.
        QTest::newRow("resumed without hiding") << QList<int> { S::inactive, S::resumed } << 0;
        // The absence begun by hidden survives both later states, and neither of them adds a
        // second one.
        QTest::newRow("inactive and detached change nothing")
            << QList<int> { S::hidden, S::inactive, S::detached, S::resumed } << 1;
        // The first resume uses up the absence, so the second finds nothing to revive.
        QTest::newRow("one revival per absence") << QList<int> { S::hidden, S::resumed, S::resumed } << 1;
        QTest::newRow("two absences") << QList<int> { S::hidden, S::resumed, S::paused, S::resumed } << 2;
    }
    void reconnectsOnlyAfterBeingInTheBackground()
    {
        QFETCH(QList<int>, states);
        QFETCH(int, revivals);
        QStringList calls;
        AppLifecycleSource source;
        LifecycleReconnector reconnector([&] { calls << "reconnect"; }, [&] { calls << "refresh"; }, &source);
        for (int s : states)
            emit source.lifecycleStateChanged(AppLifecycleState(s));
        // Each revival is a pair in fixed order, reconnect before refresh; two revivals therefore
        // expect four entries.
        QStringList expected;
        for (int i = 0; i < revivals; ++i)
            expected << "reconnect" << "refresh";
        QCOMPARE(calls, expected);
    }

    void sourceMapsApplicationAndWindow()
    {
        AppLifecycleSource source;
        QSignalSpy spy(&source, &AppLifecycleSource::lifecycleStateChanged);
        source.applyApplicationState(Qt::ApplicationSuspended);
        source.applyApplicationState(Qt::ApplicationHidden);
        source.applyApplicationState(Qt::ApplicationInactive);
        source.applyApplicationState(Qt::ApplicationActive);
        QList<int> got;
        // Each spy entry is the argument list of one emission, with the state as its first
        // argument.
        for (const auto& args : spy)
            got << args[0].toInt();
        QCOMPARE(got, (QList<int> { AppLifecycleState::paused, AppLifecycleState::hidden, AppLifecycleState::inactive,
                          AppLifecycleState::resumed }));

        // A minimised main window counts as hidden; restoring it resumes.
        FakeWindow window;
        // No visibleChanged has been emitted yet, and restoring the window below still resumes: a
        // watched window counts as visible until it says otherwise.
        QVERIFY(source.watchWindow(&window));
        QStringList calls;
        // Created after the application states above were applied, so those emissions cannot reach
        // this log.
        LifecycleReconnector reconnector([&] { calls << "reconnect"; }, [&] { calls << "refresh"; }, &source);
        emit window.windowStateChanged(Qt::WindowMinimized);
        emit window.windowStateChanged(Qt::WindowNoState);
        QCOMPARE(calls, (QStringList { "reconnect", "refresh" }));
        emit window.visibleChanged(false);
        // Being in the foreground takes both conditions, visible and not minimised. Maximising
        // meets only the second, so the log stays at 2 until visibleChanged(true) brings it to 4.
        emit window.windowStateChanged(Qt::WindowMaximized); // still not visible
        QCOMPARE(calls.size(), 2);
        emit window.visibleChanged(true);
        QCOMPARE(calls.size(), 4);
    }

    void watchingSomethingWithoutTheSignals()
    {
        AppLifecycleSource source;
        QObject plain;
        QVERIFY(!source.watchApplication(&plain));
        QVERIFY(!source.watchWindow(&plain));
        QVERIFY(!source.watchApplication(QCoreApplication::instance())); // not a GUI application
    }

    void bindingsRegisterTheirRowsInOrder()
    {
        QTemporaryDir dir;
        auto prefs = std::make_shared<PreferencesStore>(dir.filePath("p.ini"));
        KernelApiHttpClient http(KernelApiConfig(QStringLiteral("http://127.0.0.1:9")), [] { return std::optional<QString>(); });
        auto transport = std::make_shared<FakeChatTransport>();
        AppLifecycleSource source;
        auto& registry = ServiceRegistry::instance();
        // Entries left in the shared instance would show up in the registration order compared
        // below.
        registry.disposeAll();

        // http and source are locals passed by address, so the registered services must be
        // disposed of before this function returns.
        ChatBindings::registerServices({
            .http = &http,
            .prefs = prefs,
            .transport = transport,
            .mcpStatus = {},
            .refreshAccessToken = {},
            .replyLanguage = [] { return std::optional<QString>("zh"); },
            .lifecycleSource = &source,
        });

        // The text of type_info::name() depends on the compiler, so the expected names are
        // computed rather than written out.
        auto name = [](const std::type_info& t) { return QString::fromLatin1(t.name()); };
        QCOMPARE(registry.registrationOrder(),
            (std::vector<QString> { name(typeid(TranscriptApi)), name(typeid(LastSeenStore)), name(typeid(ChatController)),
                name(typeid(LifecycleReconnector)) }));
        QVERIFY(!registry.isPermanent<TranscriptApi>());
        QVERIFY(registry.isPermanent<LastSeenStore>());
        QVERIFY(registry.isPermanent<ChatController>());
        QVERIFY(registry.isPermanent<LifecycleReconnector>());

        // The controller was started: it listens to the transport and uses the given language.
        ChatController& chat = registry.find<ChatController>();
        chat.startNewSession();
        chat.sendUserMessage(QStringLiteral("你好"));
        // The locale comes from the replyLanguage callback given at registration; back() picks the
        // latest message sent.
        QCOMPARE(transport->sent.back().at("locale").get<std::string>(), std::string("zh"));
        transport->publish(ChatTransport::LiveState::connecting);
        QCOMPARE(chat.liveState(), ChatTransport::LiveState::connecting);

        // The last-seen markers go to the given preferences.
        registry.find<LastSeenStore>().write(QStringLiteral("s1"), QStringLiteral("u1"));
        // The key is a fixed prefix followed by the session id, here s1, and the stored value is
        // the id passed second.
        QCOMPARE(prefs->getString(QStringLiteral("orvane.lastSeen.s1")), std::optional<QString>("u1"));

        // Coming back to the foreground reconnects the transport and reloads the open conversation.
        QCOMPARE(registry.find<LifecycleReconnector>().source(), &source);
        source.applyApplicationState(Qt::ApplicationHidden);
        source.applyApplicationState(Qt::ApplicationActive);
        QCOMPARE(transport->reconnects, 1);
        // The reload shows up only after events have been processed, so this check polls while the
        // event loop runs; the reconnect above is counted at once.
        QTRY_COMPARE(transport->registrations.size(), size_t(1));

        registry.disposeAll();
    }
};

// The guiless main creates a plain QCoreApplication, which has no applicationStateChanged signal.
// The test that expects watchApplication to refuse the instance depends on this.
QTEST_GUILESS_MAIN(TestLifecycleReconnector)
#include "tst_lifecycle_reconnector.moc"
