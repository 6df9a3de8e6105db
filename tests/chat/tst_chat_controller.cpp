/*
 * Drives a ChatController over a fake transport and checks both sides of it: the frames it sends
 * and the conversation it keeps. Each test builds its own ControllerFixture, so no state passes
 * between tests, and ids are handed out in order from id1, which lets expected row keys be written
 * out literally. The usual path is to open a conversation, call the controller as the view would,
 * deliver JSON frames as the kernel would, then compare picture(), the display row keys and the
 * last sent frame. A conversation has to be open before a message is sent, because otherwise the
 * send is dropped.
 */
#include "chat_controller_fixture.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QtTest>

// Composing, editing, cancelling and answering requests; events routed into conversations.
class TestChatController : public QObject {
    Q_OBJECT

private slots:
    // The new conversation takes the fixture's first id, is announced with one signal, and reaches
    // the kernel as a start_session frame. It leaves the transport's list of registrations empty.
    void startNewSessionOpensAndAnnounces()
    {
        ControllerFixture f;
        QSignalSpy opened(&f.controller, &ChatController::activeSessionIdChanged);
        f.controller.startNewSession();
        QCOMPARE(f.controller.activeSessionId(), std::optional<QString>("id1"));
        QCOMPARE(opened.size(), 1);
        // Comparing dumps pins the order of the fields as well as their values: Json keeps
        // insertion order, so "type" has to be written before "sessionId".
        QCOMPARE(f.lastSent().dump(), std::string(R"({"type":"start_session","sessionId":"id1"})"));
        QVERIFY(f.transport->registrations.empty());
    }

    // The text is trimmed before it is stored and sent, so "  hi \n" becomes "hi" in both places.
    // The open, empty assistant entry, shown as "assistant:*", is added at once, before any reply
    // arrives.
    void sendTrimsAppendsAndSends()
    {
        ControllerFixture f;
        const QString s = f.open();
        QSignalSpy streaming(&f.controller, &ChatController::isStreamingChanged);
        f.controller.sendUserMessage(QStringLiteral("  hi \n"));

        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "assistant:*" }));
        const ChatMessagePtr user = f.active().messages()->at(0);
        QVERIFY(user->createdAt);
        QVERIFY(f.controller.isStreaming());
        QCOMPARE(streaming.size(), 1);
        // The frame carries the id of the local user message, so both sides name the message alike
        // and a later edit can point at it.
        const Json expected { { "type", "user_input" }, { "sessionId", s.toStdString() }, { "text", "hi" }, { "locale", "en" },
            { "messageId", user->id.toStdString() } };
        QCOMPARE(f.lastSent().dump(), expected.dump());
    }

    // Blank text is refused on its own but accepted with an image; the text then goes out as an
    // empty string, not as a missing field.
    void sendRulesForEmptyTextAndImages()
    {
        ControllerFixture f;
        f.open();
        f.controller.sendUserMessage(QStringLiteral("   "));
        // open() leaves the list of sent frames empty, so a frame found here could come only from
        // the blank message.
        QVERIFY(f.transport->sent.empty());
        QCOMPARE(f.active().messages()->count(), 0);

        // The lookup is replaced after the controller was built and still takes effect, so the
        // locale has to be read at each send. When there is none, the key is left out and not sent
        // as null.
        f.locale = [] { return std::optional<QString>(); };
        const ImageAttachment image { "image/jpeg", "/9j/4AAQ" };
        f.controller.sendUserMessage(QStringLiteral("  "), image);
        const Json sent = f.lastSent();
        QCOMPARE(sent.at("text").get<std::string>(), std::string());
        QVERIFY(!sent.contains("locale"));
        QCOMPARE(sent.at("attachments").dump(), std::string(R"([{"mime":"image/jpeg","dataBase64":"/9j/4AAQ"}])"));
        QCOMPARE(f.active().messages()->at(0)->image, std::optional<ImageAttachment>(image));
    }

    // An exception from the locale lookup must not cost the user the message: the frame still goes
    // out, just without a locale.
    void localeLookupFailureSendsNoLocale()
    {
        ControllerFixture f;
        f.open();
        f.locale = []() -> std::optional<QString> { throw std::runtime_error("no locale"); };
        f.controller.sendUserMessage(QStringLiteral("hi"));
        QVERIFY(!f.lastSent().contains("locale"));
    }

    // With nothing open, messages() still returns a usable, empty model, so a caller can read its
    // count without a null check.
    void sendWithoutAnOpenConversationDoesNothing()
    {
        ControllerFixture f;
        f.controller.sendUserMessage(QStringLiteral("hi"));
        QVERIFY(f.transport->sent.empty());
        QCOMPARE(f.controller.messages()->count(), 0);
    }

    // Local changes come before the transport call, so when that call throws, the user's message
    // and the open placeholder are already in the list and the turn counts as streaming. The
    // exception passes through to the caller.
    void sendWhileDisconnectedFailsAfterLocalChanges()
    {
        ControllerFixture f;
        f.open();
        f.transport->connected = false;
        QVERIFY_THROWS_EXCEPTION(ChatTransportNotConnected, f.controller.sendUserMessage(QStringLiteral("hi")));
        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "assistant:*" }));
        QVERIFY(f.controller.isStreaming());
        // This second send is caught by hand because the macro above checks just the type, and
        // here the message text matters too. Sending again is possible although the failed turn
        // never ended.
        try {
            f.controller.sendUserMessage(QStringLiteral("again"));
        } catch (const ChatTransportNotConnected& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("LiveTransport.send: not connected"));
        }
        // The earlier placeholder was closed by the next send, not kept open.
        QCOMPARE(picture(f.active()), (QStringList { "user:hi", "user:again", "assistant:*" }));
    }

    // Follows one turn from question to stop through reasoning, a tool call, its result and the
    // answer. The result is matched to its call by toolUseId, and its description becomes the text
    // of the tool entry.
    void aFullTurnThroughTheRouter()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("weather?"));
        f.deliver(s, "thinking_delta", R"("delta":"Let me look")");
        f.deliver(s, "tool_call", R"("toolUseId":"c1","toolName":"Search","input":{"q":"weather"})");
        f.deliver(s, "tool_result", R"("toolUseId":"c1","description":"3 results")");
        f.deliver(s, "content_delta", R"("delta":"Sunny")");
        // The session took id1, the question id2 and the first placeholder id3. Reasoning replaced
        // that empty placeholder and got id4, the tool call got id5 and opened a new placeholder,
        // id6, which "Sunny" then filled.
        QCOMPARE(f.controller.displayItems()->keys(), (QStringList { "m:id2", "m:id4", "r:id5:id5:1", "m:id6" }));
        f.deliver(s, "message_stop", R"("promptTokens":12,"completionTokens":3)");
        QVERIFY(!f.controller.isStreaming());
        QCOMPARE(picture(f.active()), (QStringList { "user:weather?", "thinking:Let me look", "tool:3 results", "assistant:Sunny" }));
        // The end of the turn folds the reasoning and the tool run into one row: "w:id4:id5:2"
        // spans the two entries from id4 to id5. The messages themselves stay separate, as the
        // picture above shows.
        QCOMPARE(f.controller.displayItems()->keys(), (QStringList { "m:id2", "w:id4:id5:2", "m:id6" }));
        QCOMPARE(f.active().messages()->last()->completionTokens, std::optional<qint64>(3));
    }

    // A tool call closes the answer before it and adds rows at the end. Rebuilding the rows
    // instead would make the view recreate the delegates of entries that did not change.
    void aToolCallDoesNotRemakeTheRowsAroundIt()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.deliver(s, "thinking_delta", R"("delta":"plan")");
        f.deliver(s, "content_delta", R"("delta":"First")");
        DisplayItemListModel* rows = f.controller.displayItems();
        QCOMPARE(rows->keys(), (QStringList { "m:id2", "m:id4", "m:id5" }));
        // A persistent index follows its row and turns invalid, with row() at -1, when the row is
        // removed or the model is reset. It therefore catches a reset, which the rowsRemoved spy
        // would not see.
        QPersistentModelIndex thinking = rows->index(1);
        QPersistentModelIndex answer = rows->index(2);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);

        f.deliver(s, "tool_call", R"("toolUseId":"c1","toolName":"Read")");

        QCOMPARE(rows->keys(), (QStringList { "m:id2", "m:id4", "m:id5", "r:id6:id6:1", "m:id7" }));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(thinking.row(), 1);
        QCOMPARE(answer.row(), 2);
    }

    // Answer deltas redraw no row: the answer's text reaches its view through the
    // live text, which grows with each delta.
    void deltasGrowTheLiveTextNotTheRows()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        // The first delta comes before the spies are attached, so they count just the growth of an
        // answer that has already begun.
        f.deliver(s, "content_delta", R"("delta":"a")");
        DisplayItemListModel* rows = f.controller.displayItems();
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        GrowingText* live = f.controller.streamingAnswer();
        QSignalSpy grown(live, &GrowingText::changed);
        for (int i = 0; i < 50; ++i)
            f.deliver(s, "content_delta", R"("delta":"bcdef")");
        QCOMPARE(changed.size(), 0);
        QCOMPARE(grown.size(), 50);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        const ChatMessagePtr answer = f.active().messages()->last();
        // One character from the first delta and 50 times 5 from the loop make 251.
        QCOMPARE(answer->text.size(), 1 + 50 * 5);
        // The live text is tied to its message by key; a view can tell from it which row the
        // growing text belongs to.
        QCOMPARE(live->key(), answer->id);
        QCOMPARE(live->text(), answer->text);
    }

    // Editing a user message cuts the conversation after it and starts a new turn from there.
    // Three finished turns give six entries, so index 2 is the second question, with one user
    // message after it.
    void editReplacesTheMessageAndEverythingAfterIt()
    {
        ControllerFixture f;
        const QString s = f.open();
        for (const char* text : { "one", "two", "three" }) {
            f.controller.sendUserMessage(QString::fromLatin1(text));
            f.deliver(s, "content_delta", R"("delta":"answer")");
            f.deliver(s, "message_stop");
        }
        f.active().todos()->append(Json::object());
        const ChatMessagePtr second = f.active().messages()->at(2);
        // The id has to be copied now, because the edit gives this same message object a new one.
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
        // One signal for entering the edit and one for leaving it; submitEdit clears the editing
        // id itself.
        QCOMPARE(editing.size(), 2);

        QCOMPARE(picture(f.active()), (QStringList { "user:one", "assistant:answer", "user:2", "assistant:*" }));
        // The message is changed in place, so the pointer taken earlier sees the new id. The frame
        // below carries both: targetId names the message as the kernel knows it, newId what it is
        // called from now on.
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
        ControllerFixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("one"));
        f.deliver(s, "content_delta", R"("delta":"answer")");
        // The stop is held back in the streaming case, so that turn is still open when the edit is
        // tried.
        if (why != QLatin1String("streaming"))
            f.deliver(s, "message_stop");
        const QStringList before = picture(f.active());
        // The question has already sent a frame, so the count is compared before and after instead
        // of being expected to be zero.
        const size_t sent = f.transport->sent.size();
        const QString target = why == QLatin1String("assistant") ? f.active().messages()->at(1)->id : f.active().messages()->at(0)->id;

        f.controller.beginEdit(target);
        // beginEdit refuses just while a turn streams. It accepts the id of an assistant message;
        // that case is turned down later, by editUserMessage.
        QCOMPARE(bool(f.controller.editingMessageId()), why != QLatin1String("streaming"));
        f.controller.editUserMessage(target, why == QLatin1String("empty") ? QStringLiteral(" ") : QStringLiteral("new"));
        QCOMPARE(picture(f.active()), before);
        QCOMPARE(f.transport->sent.size(), sent);
    }

    // Cancelling is a request, not a local change: the turn stays open until the kernel answers
    // with a message_stop whose stopReason is "cancelled". That stop keeps the empty answer and
    // marks it.
    void cancelAsksTheKernelOnly()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.controller.sendUserMessage(QStringLiteral("go"));
        f.controller.cancel();
        QCOMPARE(f.transport->sentTypes().last(), QStringLiteral("cancel"));
        QVERIFY(f.controller.isStreaming());
        f.deliver(s, "message_stop", R"("stopReason":"cancelled")");
        QVERIFY(!f.controller.isStreaming());
        QVERIFY(f.active().messages()->last()->cancelled);
    }

    // There is one slot for a permission request and another for a question. A newer permission
    // request takes the slot of the older, so r2 replaces r1, while answering permissions leaves
    // the question open.
    void permissionAndQuestionRequests()
    {
        ControllerFixture f;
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
        // Without persistAs the field is left out, which leaves four: type, sessionId, requestId
        // and decision.
        QCOMPARE(f.lastSent().size(), size_t(4));

        f.controller.respondQuestion(QStringLiteral("q1"), { { QStringLiteral("Which?"), QStringLiteral("A,B") } });
        // The inner braces build an object keyed by the question's text, {"Which?":"A,B"}, not a
        // list of pairs.
        const Json answer { { "type", "question_response" }, { "sessionId", s.toStdString() }, { "requestId", "q1" },
            { "answers", Json { { "Which?", "A,B" } } } };
        QCOMPARE(f.lastSent().dump(), answer.dump());
        QVERIFY(!f.controller.activeQuestionRequest());
        QCOMPARE(question.size(), 2);
    }

    // Another device may answer first. The request is then cleared without a response, and a
    // system entry says why it went; a notice for an unknown conversation must leave the open
    // request alone.
    void permissionResolvedElsewhere()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.deliver(s, "permission_request", R"("requestId":"r1","toolName":"Bash")");
        f.controller.onPermissionResolved(QStringLiteral("r1"), QStringLiteral("unknown-session"));
        QVERIFY(f.controller.activePermissionRequest());
        f.controller.onPermissionResolved(QStringLiteral("r1"), s);
        QVERIFY(!f.controller.activePermissionRequest());
        QCOMPARE(picture(f.active()), QStringList { "system:Permission resolved on another device" });
    }

    // Routing goes by the frame's sessionId, not by what is open. A delta for an unknown id
    // creates that conversation and leaves the active one untouched.
    void eventsReachTheirOwnConversation()
    {
        ControllerFixture f;
        const QString s = f.open();
        f.deliver("elsewhere", "content_delta", R"("delta":"x")");
        QVERIFY(f.controller.session("elsewhere"));
        QCOMPARE(picture(*f.controller.session("elsewhere")), QStringList { "assistant:x*" });
        QCOMPARE(f.active().messages()->count(), 0);

        // An error without a conversation reaches none.
        f.controller.sendUserMessage(QStringLiteral("hi"));
        f.transport->deliver(R"({"type":"error","message":"global"})");
        QVERIFY(f.controller.isStreaming());

        // A server status is passed to the status listener and, unlike a delta, creates no
        // conversation for the id it carries.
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
        // The reply is trimmed and becomes an assistant entry. The sessionId in the frame is
        // ignored: the entry goes to the open conversation, and "other" is not created.
        QTest::newRow("ok with a reply")
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Standup","status":"ok","replyText":"  Done  ","sessionId":"other"})"
            << "assistant:Done" << "Reminder fired: Standup";
        // A reply of blanks counts as none, so the notice itself is entered as a system message.
        QTest::newRow("ok without a reply")
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Standup","status":"ok","replyText":"  "})"
            << "system:Reminder fired: Standup" << "Reminder fired: Standup";
        // Any status but "ok" seen here makes it a failure: the status is shown in brackets and
        // the replyText is dropped even though it is not empty.
        QTest::newRow("failure")
            << R"({"type":"scheduled_task_completed","taskId":"t","description":"Standup","status":"timeout","replyText":"Done"})"
            << "system:Reminder failed: Standup (timeout)" << "Reminder failed: Standup (timeout)";
    }
    void scheduledTaskLandsInTheOpenConversation()
    {
        QFETCH(QString, frame);
        QFETCH(QString, entry);
        QFETCH(QString, notice);
        ControllerFixture f;
        QSignalSpy toast(&f.controller, &ChatController::transientNotification);
        // With nothing open only the notice appears.
        f.transport->deliver(frame.toUtf8().constData());
        QCOMPARE(toast.size(), 1);
        QCOMPARE(toast[0][0].toString(), QStringLiteral("System"));
        QCOMPARE(toast[0][1].toString(), notice);
        QCOMPARE(toast[0][2].toInt(), 4000);

        // The same frame is delivered a second time, now with a conversation open. Having shown
        // the notice for this taskId before does not keep the entry out.
        f.open();
        f.transport->deliver(frame.toUtf8().constData());
        QCOMPARE(picture(f.active()), QStringList { entry });
        QVERIFY(!f.controller.session("other"));
    }
};

// This main creates a QCoreApplication, so the tests run without a display. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestChatController)
#include "tst_chat_controller.moc"
