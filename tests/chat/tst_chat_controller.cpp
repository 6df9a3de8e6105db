#include "chat/application/chat_controller.h"
#include "chat_test_support.h"
#include "core/prefs/preferences_store.h"
#include "support/wait_for.h"
#include "transcript_server.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>(dir.filePath("p.ini"));
    TranscriptServer kernel;
    TranscriptApi api { kernel.http };
    LastSeenStore lastSeen { [this] { return prefs; } };
    std::shared_ptr<FakeChatTransport> transport = std::make_shared<FakeChatTransport>();
    std::vector<McpStatusEvent> statuses;
    std::function<std::optional<QString>()> locale = [] { return std::optional<QString>("en"); };
    int refreshes = 0;
    std::optional<QString> refreshedToken;
    ChatController controller { lastSeen, [this] { return locale(); },
        [this](const McpStatusEvent& e) { statuses.push_back(e); },
        [this]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return refreshedToken;
        },
        api, transport };
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    Fixture()
    {
        controller.setUuidGenerator(sequentialIds());
        controller.setClock(tickingClock());
        controller.setLocalizationsProvider([] { return nullptr; });
        controller.onStart();
    }

    // A new conversation, opened; the start_session frame is dropped from the record.
    QString open()
    {
        controller.startNewSession();
        transport->sent.clear();
        watch();
        return *controller.activeSessionId();
    }
    void watch()
    {
        for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*> {
                 controller.messages(), controller.displayItems(), controller.todos(), controller.toolRuns() })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    // A frame of the conversation: its type, its session and the given members ("a":1,"b":2).
    void deliver(const QString& sessionId, const char* type, const std::string& members = {})
    {
        Json frame = Json { { "type", type }, { "sessionId", sessionId.toStdString() } };
        frame.update(Json::parse("{" + members + "}"));
        transport->deliver(frame.dump().c_str());
    }
    const SessionState& active() const { return *controller.session(*controller.activeSessionId()); }
    Json lastSent() const { return transport->sent.back(); }
};

} // namespace

class TestChatController : public QObject {
    Q_OBJECT

private slots:
    void startNewSessionOpensAndAnnounces()
    {
        Fixture f;
        QSignalSpy opened(&f.controller, &ChatController::activeSessionIdChanged);
        f.controller.startNewSession();
        QCOMPARE(f.controller.activeSessionId(), std::optional<QString>("id1"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(f.lastSent().dump(), std::string(R"({"type":"start_session","sessionId":"id1"})"));
        QVERIFY(f.transport->registrations.empty());
    }

    void sendTrimsAppendsAndSends()
    {
        Fixture f;
        const QString s = f.open();
        QSignalSpy streaming(&f.controller, &ChatController::isStreamingChanged);
        f.controller.sendUserMessage(QStringLiteral("  hi \n"));

        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "assistant:*" }));
        const ChatMessagePtr user = f.active().messages()->at(0);
        QVERIFY(user->createdAt);
        QVERIFY(f.controller.isStreaming());
        QCOMPARE(streaming.size(), 1);
        const Json expected { { "type", "user_input" }, { "sessionId", s.toStdString() }, { "text", "hi" }, { "locale", "en" },
            { "messageId", user->id.toStdString() } };
        QCOMPARE(f.lastSent().dump(), expected.dump());
    }

    void sendRulesForEmptyTextAndImages()
    {
        Fixture f;
        f.open();
        f.controller.sendUserMessage(QStringLiteral("   "));
        QVERIFY(f.transport->sent.empty());
        QCOMPARE(f.active().messages()->count(), 0);

        f.locale = [] { return std::optional<QString>(); };
        const ImageAttachment image { "image/jpeg", "/9j/4AAQ" };
        f.controller.sendUserMessage(QStringLiteral("  "), image);
        const Json sent = f.lastSent();
        QCOMPARE(sent.at("text").get<std::string>(), std::string());
        QVERIFY(!sent.contains("locale"));
        QCOMPARE(sent.at("attachments").dump(), std::string(R"([{"mime":"image/jpeg","dataBase64":"/9j/4AAQ"}])"));
        QCOMPARE(f.active().messages()->at(0)->image, std::optional<ImageAttachment>(image));
    }

    void localeLookupFailureSendsNoLocale()
    {
        Fixture f;
        f.open();
        f.locale = []() -> std::optional<QString> { throw std::runtime_error("no locale"); };
        f.controller.sendUserMessage(QStringLiteral("hi"));
        QVERIFY(!f.lastSent().contains("locale"));
    }

    void sendWithoutAnOpenConversationDoesNothing()
    {
        Fixture f;
        f.controller.sendUserMessage(QStringLiteral("hi"));
        QVERIFY(f.transport->sent.empty());
        QCOMPARE(f.controller.messages()->count(), 0);
    }

    void sendWhileDisconnectedFailsAfterLocalChanges()
    {
        Fixture f;
        f.open();
        f.transport->connected = false;
        QVERIFY_THROWS_EXCEPTION(ChatTransportNotConnected, f.controller.sendUserMessage(QStringLiteral("hi")));
        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "assistant:*" }));
        QVERIFY(f.controller.isStreaming());
        try {
            f.controller.sendUserMessage(QStringLiteral("again"));
        } catch (const ChatTransportNotConnected& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("LiveTransport.send: not connected"));
        }
        // The earlier placeholder was closed by the next send, not kept open.
        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "user:again", "assistant:*" }));
    }

    void aFullTurnThroughTheRouter()
    {
        Fixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("weather?"));
        f.deliver(s, "thinking_delta", R"("delta":"Let me look")");
        f.deliver(s, "tool_call", R"("toolUseId":"c1","toolName":"Search","input":{"q":"weather"})");
        f.deliver(s, "tool_result", R"("toolUseId":"c1","description":"3 results")");
        f.deliver(s, "content_delta", R"("delta":"Sunny")");
        QCOMPARE(f.controller.displayItems()->keys(), (QStringList { "m:id2", "m:id4", "r:id5:id5:1", "m:id6" }));
        f.deliver(s, "message_stop", R"("promptTokens":12,"completionTokens":3)");
        QVERIFY(!f.controller.isStreaming());
        QCOMPARE(picture(f.active()), (QStringList { "user:weather?", "thinking:Let me look", "tool:3 results", "assistant:Sunny" }));
        QCOMPARE(f.controller.displayItems()->keys(), (QStringList { "m:id2", "w:id4:id5:2", "m:id6" }));
        QCOMPARE(f.active().messages()->last()->completionTokens, std::optional<qint64>(3));
    }

    void aToolCallDoesNotRemakeTheRowsAroundIt()
    {
        Fixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.deliver(s, "thinking_delta", R"("delta":"plan")");
        f.deliver(s, "content_delta", R"("delta":"First")");
        DisplayItemListModel* rows = f.controller.displayItems();
        QCOMPARE(rows->keys(), (QStringList { "m:id2", "m:id4", "m:id5" }));
        QPersistentModelIndex thinking = rows->index(1);
        QPersistentModelIndex answer = rows->index(2);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);

        f.deliver(s, "tool_call", R"("toolUseId":"c1","toolName":"Read")");

        QCOMPARE(rows->keys(), (QStringList { "m:id2", "m:id4", "m:id5", "r:id6:id6:1", "m:id7" }));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(thinking.row(), 1);
        QCOMPARE(answer.row(), 2);
    }

    void deltasChangeOneRow()
    {
        Fixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.deliver(s, "content_delta", R"("delta":"a")");
        DisplayItemListModel* rows = f.controller.displayItems();
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        for (int i = 0; i < 50; ++i)
            f.deliver(s, "content_delta", R"("delta":"bcdef")");
        QCOMPARE(changed.size(), 50);
        for (const auto& args : changed) {
            QCOMPARE(args[0].toModelIndex().row(), 1);
            QCOMPARE(args[1].toModelIndex().row(), 1);
        }
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(f.active().messages()->last()->text.size(), 1 + 50 * 5);
    }

    void editReplacesTheMessageAndEverythingAfterIt()
    {
        Fixture f;
        const QString s = f.open();
        for (const char* text : { "one", "two", "three" }) {
            f.controller.sendUserMessage(QString::fromLatin1(text));
            f.deliver(s, "content_delta", R"("delta":"answer")");
            f.deliver(s, "message_stop");
        }
        f.active().todos()->append(Json::object());
        const ChatMessagePtr second = f.active().messages()->at(2);
        const QString oldId = second->id;
        QCOMPARE(second->text, QStringLiteral("two"));
        QCOMPARE(f.controller.laterUserMessageCount(oldId), 1);
        QCOMPARE(f.controller.laterUserMessageCount(QStringLiteral("nope")), 0);
        QCOMPARE(f.controller.messageTextById(oldId), std::optional<QString>("two"));

        QSignalSpy editing(&f.controller, &ChatController::editingMessageIdChanged);
        f.controller.beginEdit(oldId);
        QCOMPARE(f.controller.editingMessageId(), std::optional<QString>(oldId));
        f.controller.submitEdit(QStringLiteral("  2  "));
        QVERIFY(!f.controller.editingMessageId());
        QCOMPARE(editing.size(), 2);

        QCOMPARE(picture(f.active()), (QStringList { "user:one", "assistant:answer", "user:2", "assistant:*" }));
        QVERIFY(second->id != oldId);
        QVERIFY(f.controller.isStreaming());
        QCOMPARE(f.active().todos()->count(), 1);
        const Json expected { { "type", "edit_user_message" }, { "sessionId", s.toStdString() },
            { "targetId", oldId.toStdString() }, { "newId", second->id.toStdString() }, { "newText", "2" }, { "locale", "en" } };
        QCOMPARE(f.lastSent().dump(), expected.dump());
    }

    void editIsRefused_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("while streaming") << "streaming";
        QTest::newRow("empty text") << "empty";
        QTest::newRow("not a user message") << "assistant";
    }
    void editIsRefused()
    {
        QFETCH(QString, why);
        Fixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("one"));
        f.deliver(s, "content_delta", R"("delta":"answer")");
        if (why != QLatin1String("streaming"))
            f.deliver(s, "message_stop");
        const QStringList before = picture(f.active());
        const size_t sent = f.transport->sent.size();
        const QString target = why == QLatin1String("assistant") ? f.active().messages()->at(1)->id : f.active().messages()->at(0)->id;

        f.controller.beginEdit(target);
        QCOMPARE(bool(f.controller.editingMessageId()), why != QLatin1String("streaming"));
        f.controller.editUserMessage(target, why == QLatin1String("empty") ? QStringLiteral(" ") : QStringLiteral("new"));
        QCOMPARE(picture(f.active()), before);
        QCOMPARE(f.transport->sent.size(), sent);
    }

    void cancelAsksTheKernelOnly()
    {
        Fixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.controller.cancel();
        QCOMPARE(f.transport->sentTypes().last(), QStringLiteral("cancel"));
        QVERIFY(f.controller.isStreaming());
        f.deliver(s, "message_stop", R"("stopReason":"cancelled")");
        QVERIFY(!f.controller.isStreaming());
        QVERIFY(f.active().messages()->last()->cancelled);
    }

    void permissionAndQuestionRequests()
    {
        Fixture f;
        const QString s = f.open();
        QSignalSpy permission(&f.controller, &ChatController::activePermissionRequestChanged);
        QSignalSpy question(&f.controller, &ChatController::activeQuestionRequestChanged);
        f.deliver(s, "permission_request", R"("requestId":"r1","toolName":"Bash","input":{"cmd":"ls"})");
        f.deliver(s, "permission_request", R"("requestId":"r2","toolName":"Bash")");
        f.deliver(s, "question_request", R"("requestId":"q1","questions":[{"question":"Which?"}])");
        QCOMPARE(f.controller.activePermissionRequest()->requestId, QStringLiteral("r2"));
        QCOMPARE(f.controller.activePermissionRequestValue().toMap().value("toolName").toString(), QStringLiteral("Bash"));
        QCOMPARE(f.controller.activeQuestionRequestValue().toMap().value("questions").toList().size(), 1);
        QCOMPARE(permission.size(), 2);

        f.controller.respondPermission(QStringLiteral("r2"), QStringLiteral("allow"), QStringLiteral("session"));
        const Json allow { { "type", "permission_response" }, { "sessionId", s.toStdString() }, { "requestId", "r2" },
            { "decision", "allow" }, { "persistAs", "session" } };
        QCOMPARE(f.lastSent().dump(), allow.dump());
        QVERIFY(!f.controller.activePermissionRequest());

        f.deliver(s, "permission_request", R"("requestId":"r3","toolName":"Bash")");
        f.controller.respondPermission(QStringLiteral("r3"), QStringLiteral("deny"), std::nullopt);
        QCOMPARE(f.lastSent().size(), size_t(4));

        f.controller.respondQuestion(QStringLiteral("q1"), { { QStringLiteral("Which?"), QStringLiteral("A,B") } });
        const Json answer { { "type", "question_response" }, { "sessionId", s.toStdString() }, { "requestId", "q1" },
            { "answers", Json { { "Which?", "A,B" } } } };
        QCOMPARE(f.lastSent().dump(), answer.dump());
        QVERIFY(!f.controller.activeQuestionRequest());
        QCOMPARE(question.size(), 2);
    }

    void permissionResolvedElsewhere()
    {
        Fixture f;
        const QString s = f.open();
        f.deliver(s, "permission_request", R"("requestId":"r1","toolName":"Bash")");
        f.controller.onPermissionResolved(QStringLiteral("r1"), QStringLiteral("unknown-session"));
        QVERIFY(f.controller.activePermissionRequest());
        f.controller.onPermissionResolved(QStringLiteral("r1"), s);
        QVERIFY(!f.controller.activePermissionRequest());
        QCOMPARE(picture(f.active()), QStringList { "system:Permission resolved on another device" });
    }

    void eventsReachTheirOwnConversation()
    {
        Fixture f;
        const QString s = f.open();
        f.deliver("elsewhere", "content_delta", R"("delta":"x")");
        QVERIFY(f.controller.session("elsewhere"));
        QCOMPARE(picture(*f.controller.session("elsewhere")), QStringList { "assistant:x*" });
        QCOMPARE(f.active().messages()->count(), 0);

        // An error without a conversation reaches none.
        f.controller.sendUserMessage(QStringLiteral("hi"));
        f.transport->deliver(R"({"type":"error","message":"global"})");
        QVERIFY(f.controller.isStreaming());

        f.transport->deliver(R"({"type":"mcp_status","sessionId":"zz","server":"files","status":"ready"})");
        QCOMPARE(f.statuses.size(), size_t(1));
        QCOMPARE(f.statuses[0].server, QStringLiteral("files"));
        QVERIFY(!f.controller.session("zz"));
    }

    void scheduledTaskLandsInTheOpenConversation_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("notice");
        QTest::newRow("ok with a reply")
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Standup","status":"ok","replyText":"  Done  ","sessionId":"other"})"
            << "assistant:Done" << "Reminder fired: Standup";
        QTest::newRow("ok without a reply")
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Standup","status":"ok","replyText":"  "})"
            << "system:Reminder fired: Standup" << "Reminder fired: Standup";
        QTest::newRow("failure")
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Standup","status":"timeout","replyText":"Done"})"
            << "system:Reminder failed: Standup (timeout)" << "Reminder failed: Standup (timeout)";
    }
    void scheduledTaskLandsInTheOpenConversation()
    {
        QFETCH(QString, frame);
        QFETCH(QString, entry);
        QFETCH(QString, notice);
        Fixture f;
        QSignalSpy toast(&f.controller, &ChatController::transientNotification);
        // With nothing open only the notice appears.
        f.transport->deliver(frame.toUtf8().constData());
        QCOMPARE(toast.size(), 1);
        QCOMPARE(toast[0][0].toString(), QStringLiteral("System"));
        QCOMPARE(toast[0][1].toString(), notice);
        QCOMPARE(toast[0][2].toInt(), 4000);

        f.open();
        f.transport->deliver(frame.toUtf8().constData());
        QCOMPARE(picture(f.active()), QStringList { entry });
        QVERIFY(!f.controller.session("other"));
    }

    void lostConnectionRepairsEveryStreamingConversation()
    {
        Fixture f;
        const QString a = f.open();
        f.controller.sendUserMessage(QStringLiteral("first"));
        f.deliver(a, "content_delta", R"("delta":"partial")");
        const QString b = f.open();
        f.controller.sendUserMessage(QStringLiteral("second"));
        f.deliver("idle", "content_delta", R"("delta":"x")");
        f.deliver("idle", "message_stop");
        QSignalSpy live(&f.controller, &ChatController::liveStateChanged);

        f.transport->publish(ChatTransport::LiveState::closed);
        f.transport->publish(ChatTransport::LiveState::error);

        QCOMPARE(f.controller.liveState(), ChatTransport::LiveState::error);
        QCOMPARE(live.size(), 2);
        const QString notice = QStringLiteral("system:Error: connection lost while waiting for a reply.");
        QCOMPARE(picture(*f.controller.session(a)), (QStringList { "user:first", "assistant:partial", notice }));
        QCOMPARE(picture(*f.controller.session(b)), (QStringList { "user:second", "assistant:", notice }));
        QCOMPARE(picture(*f.controller.session("idle")), QStringList { "assistant:x" });
        QVERIFY(!f.controller.isStreaming());

        f.transport->publish(ChatTransport::LiveState::authed);
        QCOMPARE(f.controller.liveState(), ChatTransport::LiveState::authed);
    }

    void resumeLoadsRegistersAndResumes()
    {
        Fixture f;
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
        waitForTask(f.controller.resumeSession(QStringLiteral("s8")));
        QCOMPARE(f.controller.activeSessionId(), std::optional<QString>("s8"));
        QCOMPARE(f.transport->registrations.back().first, std::optional<QString>("s8"));
    }

    void resumingAStreamingConversationOnlyRegistersIt()
    {
        Fixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.controller.startNewSession();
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
        Fixture f;
        f.kernel.serve(transcriptPage("u:hi", "e"));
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

    void sessionResumedEventReloadsTheConversation()
    {
        Fixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello", "e"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        f.kernel.serve(transcriptPage("u:hi a:hello u:more a:done", "e"));
        f.transport->deliver(R"({"type":"session_resumed","sessionId":"s1","messageCount":4})");
        QTRY_COMPARE(f.active().messages()->count(), 4);
        QTRY_COMPARE(f.transport->registrations.back().second, std::optional<QString>("e4"));
    }

    void tenantEventsAppendNewEntries()
    {
        Fixture f;
        f.kernel.serve(transcriptPage("u:hi a:hello", "e"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        const int requests = f.kernel.paths().size();
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("never-opened")));
        QCOMPARE(f.kernel.paths().size(), requests);

        f.kernel.serve(transcriptPage("u:from_phone", "p"));
        waitForTask(f.controller.applyTenantEvent(QStringLiteral("s1")));
        QCOMPARE(f.kernel.paths().last(), QByteArray("/v1/sessions/s1/transcript?limit=50&cursor=e2"));
        QCOMPARE(picture(f.active()).last(), QStringLiteral("user:from phone"));
        QCOMPARE(f.transport->registrations.back().second, std::optional<QString>("p1"));
    }

    void loadOlderThroughTheController()
    {
        Fixture f;
        waitForTask(f.controller.loadOlderTranscript());
        QCOMPARE(f.kernel.paths().size(), 0);
        f.kernel.serve(transcriptPage("u:new", "n", "c1"));
        waitForTask(f.controller.resumeSession(QStringLiteral("s1")));
        f.kernel.serve(transcriptPage("u:old", "o"));
        QSignalSpy loading(&f.controller, &ChatController::isLoadingOlderChanged);
        waitForTask(f.controller.loadOlderTranscript());
        QCOMPARE(picture(f.active()), (QStringList { "user:old", "user:new" }));
        QCOMPARE(loading.size(), 2);
    }

    void reconnectFromTerminalNeedsAFreshToken()
    {
        Fixture f;
        waitForTask(f.controller.reconnectFromTerminal());
        QCOMPARE(f.refreshes, 1);
        QVERIFY(f.transport->connectTokens.empty());
        f.refreshedToken = QStringLiteral("fresh");
        waitForTask(f.controller.reconnectFromTerminal());
        QCOMPARE(f.transport->connectTokens, std::vector<QString> { "fresh" });
    }

    void closeStopsListening()
    {
        Fixture f;
        const QString s = f.open();
        f.controller.onClose();
        f.deliver(s, "content_delta", R"("delta":"late")");
        QCOMPARE(f.active().messages()->count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestChatController)
#include "tst_chat_controller.moc"
