// The chat page's actions over a controller whose transcript arrives slowly: the
// view's side may be gone before the engine's work ends.
#include "chat/presentation/chat_page_actions.h"
#include "chat_controller_fixture.h"

#include <QSignalSpy>
#include <QtTest>

class TestChatPageActions : public QObject {
    Q_OBJECT
private slots:
    void resumeTellsTheViewWhenDone()
    {
        ControllerFixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello"));
        ChatPageActions actions(f.controller);
        QSignalSpy resumed(&actions, &ChatPageActions::sessionResumed);
        actions.resumeSession(QStringLiteral("s9"));
        QVERIFY(resumed.wait(10000));
        QCOMPARE(resumed.first().first().toString(), QStringLiteral("s9"));
        QCOMPARE(f.controller.displayItems()->count(), 2);
    }

    // The engine that owns the actions goes away (the app quits, a page's test ends)
    // while the transcript still loads: the load finishes and nothing touches them.
    void resumeOutlivesTheActions()
    {
        ControllerFixture f;
        MiniHttpServer::Reply slow;
        slow.body = transcriptPage("u:hi a:hello");
        slow.trickleIntervalMs = 1;
        f.kernel.replies = { slow };
        auto* actions = new ChatPageActions(f.controller);
        actions->resumeSession(QStringLiteral("s9"));
        delete actions;
        QTRY_COMPARE_WITH_TIMEOUT(f.controller.displayItems()->count(), 2, 10000);
        QVERIFY(f.controller.activeSessionId() == std::optional<QString>("s9"));
    }
};

QTEST_GUILESS_MAIN(TestChatPageActions)
#include "tst_chat_page_actions.moc"
