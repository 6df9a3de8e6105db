/*
 * Exercises a ChatController through ControllerFixture, whose kernel answers transcript requests
 * with scripted pages and whose fake transport records what the controller registers, sends and
 * connects with. A test scripts the page first, then resumes a conversation or delivers an event,
 * and finally compares the messages, as "role:text" lines from picture(), with the recorded calls.
 * Transcript entries get ids from a prefix and their position, such as e1 and e2, and the id of
 * the newest one is what the controller later hands to the transport or uses as a cursor. Work
 * started by a delivered event runs on after deliver() returns, so those tests poll or call
 * settle().
 */
#include "chat_controller_fixture.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QtTest>

// Opening and reloading conversations, tenant deltas, lost connections and reconnecting.
class TestChatSessions : public QObject {
    Q_OBJECT

private slots:
    // Two conversations wait for a reply when the connection fails, while a third has already
    // finished. Only the waiting ones may get the error notice, whether or not they are the active
    // one.
    void lostConnectionRepairsEveryStreamingConversation()
    {
        ControllerFixture f;
        const QString a = f.open();
        f.controller.sendUserMessage(QStringLiteral("first"));
        f.deliver(a, "content_delta", R"("delta":"partial")");
        const QString b = f.open();
        f.controller.sendUserMessage(QStringLiteral("second"));
        // No open() is needed for this id: the delta alone creates the conversation, and the stop
        // ends its stream before the connection is lost.
        f.deliver("idle", "content_delta", R"("delta":"x")");
        f.deliver("idle", "message_stop");
        QSignalSpy live(&f.controller, &ChatController::liveStateChanged);

        // Two failing states in a row give two state signals but a single notice per conversation,
        // since the first one already ended the streams.
        f.transport->publish(ChatTransport::LiveState::closed);
        f.transport->publish(ChatTransport::LiveState::error);

        QCOMPARE(f.controller.liveState(), ChatTransport::LiveState::error);
        QCOMPARE(live.size(), 2);
        const QString notice = QStringLiteral("system:Error: connection lost while waiting for a reply.");
        QCOMPARE(picture(*f.controller.session(a)), (QStringList { "user:first", "assistant:partial", notice }));
        // No text had arrived for the second conversation, so its reply stays as an empty
        // assistant entry in front of the notice.
        QCOMPARE(picture(*f.controller.session(b)), (QStringList { "user:second", "assistant:", notice }));
        QCOMPARE(picture(*f.controller.session("idle")), QStringList { "assistant:x" });
        QVERIFY(!f.controller.isStreaming());

        f.transport->publish(ChatTransport::LiveState::authed);
        QCOMPARE(f.controller.liveState(), ChatTransport::LiveState::authed);
    }

    // A resume loads the page, registers the conversation with the id of its newest entry, and
    // sends a resume frame with that same id. The page has two entries with the prefix "e", so
    // both places must say e2.
    void resumeLoadsRegistersAndResumes()
    {
        ControllerFixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello", "e", "older"));
        QSignalSpy opened(&f.controller, &ChatController::activeSessionIdChanged);
        waitForTask(f.controller.resumeSession(QStringLiteral("s9")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "assistant:hello" }));
        QCOMPARE(f.transport->registrations.size(), size_t(1));
        QCOMPARE(f.transport->registrations[0].first, std::optional<QString>("s9"));
        QCOMPARE(f.transport->registrations[0].second, std::optional<QString>("e2"));
        QCOMPARE(f.lastSent().dump(), std::string(R"({"type":"resume_session","sessionId":"s9","afterUuid":"e2"})"));
        QCOMPARE(f.controller.displayItems()->count(), 2);

        // Offline: the resume frame is left to the transport's next authentication.
        f.transport->connected = false;
        // Being offline stops neither the load nor the registration, and the conversation still
        // becomes the active one.
        waitForTask(f.controller.resumeSession(QStringLiteral("s8")));
        QCOMPARE(f.controller.activeSessionId(), std::optional<QString>("s8"));
        QCOMPARE(f.transport->registrations.back().first, std::optional<QString>("s8"));
    }

    // While a reply is streaming, the conversation held in memory is kept as it is: going back to
    // it makes it active and registers it, but fetches no transcript and sends no frame. The "*"
    // in the picture is the reply still in progress.
    void resumingAStreamingConversationOnlyRegistersIt()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.controller.startNewSession();
        // Both counts are taken after startNewSession(), so any growth could come from the resume
        // alone.
        const int requests = f.kernel.paths().size();
        const size_t sent = f.transport->sent.size();
        waitForTask(f.controller.resumeSession(s));
        QCOMPARE(f.controller.activeSessionId(), std::optional<QString>(s));
        QCOMPARE(f.kernel.paths().size(), requests);
        QCOMPARE(f.transport->sent.size(), sent);
        QCOMPARE(f.transport->registrations.back().first, std::optional<QString>(s));
        QCOMPARE(picture(f.active()), (QStringList { "user:go", "assistant:*" }));
    }

    void aSupersededResumeDoesNotClaimTheTransport()
    {
        ControllerFixture f;
        f.kernel.serve(transcriptPage("u:hi", "e"));
        // QCoro tasks start running when called, so both loads are under way before either is
        // awaited, and "b" is already the active conversation when the load of "a" ends. The page
        // of "a" is still stored in its own conversation, but the registration and the resume
        // frame are left to "b".
        auto first = f.controller.resumeSession(QStringLiteral("a"));
        auto second = f.controller.resumeSession(QStringLiteral("b"));
        waitForTask(std::move(first));
        waitForTask(std::move(second));
        QCOMPARE(f.controller.activeSessionId(), std::optional<QString>("b"));
        QCOMPARE(f.transport->registrations.size(), size_t(1));
        QCOMPARE(f.transport->registrations[0].first, std::optional<QString>("b"));
        QCOMPARE(f.transport->sentTypes(), QStringList { "resume_session" });
        QCOMPARE(picture(*f.controller.session("a")), QStringList { "user:hi" });
    }

    // The server's session_resumed event makes the controller fetch the transcript again. The new
    // page has four entries where two were held, so the count goes to 4 and the registration moves
    // from e2 to e4.
    void sessionResumedEventReloadsTheConversation()
    {
        ControllerFixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello", "e"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        f.kernel.serve(transcriptPage("u:hi a:hello u:more a:done", "e"));
        f.transport->deliver(R"({"type":"session_resumed","sessionId":"s1","messageCount":4})");
        // deliver() returns before the reload has ended, hence the polling. The registration is
        // polled on its own and not assumed to change together with the messages.
        QTRY_COMPARE(f.active().messages()->count(), 4);
        QTRY_COMPARE(f.transport->registrations.back().second, std::optional<QString>("e4"));
    }

    // A reload the controller started by itself is counted until it ends, and settle()
    // returns only after it has applied its page.
    void settleWaitsForBackgroundReloads()
    {
        ControllerFixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello", "e"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        QCOMPARE(f.controller.backgroundWork(), 0);
        waitForTask(f.controller.settle()); // nothing running: returns at once

        f.kernel.serve(transcriptPage("u:hi a:hello u:more a:done", "e"));
        f.transport->deliver(R"({"type":"session_resumed","sessionId":"s1","messageCount":4})");
        // The reload is counted as soon as deliver() returns, while the conversation still shows
        // the two old messages. This is the gap that settle() has to bridge.
        QCOMPARE(f.controller.backgroundWork(), 1);
        QCOMPARE(f.active().messages()->count(), 2);
        waitForTask(f.controller.settle());
        QCOMPARE(f.controller.backgroundWork(), 0);
        QCOMPARE(f.active().messages()->count(), 4);

        // A reload that fails still ends its count.
        f.kernel.serve("not json", 500);
        // The answer is a 500 whose body is not JSON. The count must fall back to 0, or settle()
        // would have nothing to end on, and the four messages already loaded must stay.
        f.transport->deliver(R"({"type":"session_resumed","sessionId":"s1","messageCount":4})");
        QCOMPARE(f.controller.backgroundWork(), 1);
        waitForTask(f.controller.settle());
        QCOMPARE(f.controller.backgroundWork(), 0);
        QCOMPARE(f.active().messages()->count(), 4);
    }

    // A tenant event fetches just what follows the newest known entry and appends it. For a
    // conversation that was never opened here it makes no request at all.
    void tenantEventsAppendNewEntries()
    {
        ControllerFixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello", "e"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        const int requests = f.kernel.paths().size();
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("never-opened")));
        QCOMPARE(f.kernel.paths().size(), requests);

        f.kernel.serve(transcriptPage("u:from_phone", "p"));
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("s1")));
        // The cursor is e2, the last of the two entries loaded above. Once the new entry p1 is
        // appended, the registration moves on to it, so a later resume starts from there.
        QCOMPARE(f.kernel.paths().last(), QByteArray("/v1/sessions/s1/transcript?limit=50&cursor=e2"));
        QCOMPARE(picture(f.active()).last(), QStringLiteral("user:from phone"));
        QCOMPARE(f.transport->registrations.back().second, std::optional<QString>("p1"));
    }

    // Without an active conversation the call does nothing, so no request is counted. With one,
    // the older page goes in front of the messages already shown.
    void loadOlderThroughTheController()
    {
        ControllerFixture f;
        waitForTask(f.controller.loadOlderTranscript());
        QCOMPARE(f.kernel.paths().size(), 0);
        f.kernel.serve(transcriptPage("u:new", "n", "c1"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        f.kernel.serve(transcriptPage("u:old", "o"));
        QSignalSpy loading(&f.controller, &ChatController::isLoadingOlderChanged);
        waitForTask(f.controller.loadOlderTranscript());
        QCOMPARE(picture(f.active()), (QStringList { "user:old", "user:new" }));
        // Two changes of the flag: on when the load begins, off when it ends.
        QCOMPARE(loading.size(), 2);
    }

    // The token is refreshed before connecting. When the refresh yields none, the call ends
    // without touching the transport; when it yields "fresh", the transport is connected once with
    // exactly that.
    void reconnectFromTerminalNeedsAFreshToken()
    {
        ControllerFixture f;
        waitForTask(f.controller.reconnectFromTerminal());
        QCOMPARE(f.refreshes, 1);
        QVERIFY(f.transport->connectTokens.empty());
        f.refreshedToken = QStringLiteral("fresh");
        waitForTask(f.controller.reconnectFromTerminal());
        QCOMPARE(f.transport->connectTokens, std::vector<QString> { "fresh" });
    }

    // After onClose() a delta for the open conversation is ignored, though the conversation itself
    // can still be read.
    void closeStopsListening()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.controller.onClose();
        f.deliver(s, "content_delta", R"("delta":"late")");
        QCOMPARE(f.active().messages()->count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestChatSessions)
#include "tst_chat_sessions.moc"
