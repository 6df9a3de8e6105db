/*
 * Pins the JSON text of each client event the table lists. A row pairs an event with its exact
 * frame, and encodes() runs that event through both toJsonText() and toJson().dump(), so the two
 * paths cannot drift apart. Comparing text instead of parsed objects makes key order, escaping and
 * left-out fields part of the check. A deliberate change to the wire format therefore has to be
 * made in these rows too.
 */
#include "transport/domain/client_event.h"

#include <QtTest>

// QTest stores column values as QVariant, so the type must be registered before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(ClientEvent)

class TestClientEvent : public QObject {
    Q_OBJECT

private slots:
    // The exact text on the wire, key order included.
    void encodes_data()
    {
        QTest::addColumn<ClientEvent>("event");
        QTest::addColumn<QString>("text");

        QTest::newRow("auth") << ClientEvent(AuthClientEvent { "tok" }) << R"({"type":"auth","token":"tok"})";
        QTest::newRow("start_session") << ClientEvent(StartSessionEvent { "3f1c" })
                                       << R"({"type":"start_session","sessionId":"3f1c"})";
        // An absent optional leaves its key out altogether; it is not written as null. The rows
        // for locale, persistAs and botId hold to the same rule.
        QTest::newRow("resume without afterUuid") << ClientEvent(ResumeSessionEvent { "s", std::nullopt })
                                                  << R"({"type":"resume_session","sessionId":"s"})";
        QTest::newRow("resume with afterUuid") << ClientEvent(ResumeSessionEvent { "s", QString("e9") })
                                               << R"({"type":"resume_session","sessionId":"s","afterUuid":"e9"})";
        // Both the missing locale and the empty attachment list vanish from the frame.
        QTest::newRow("user_input bare") << ClientEvent(UserInputEvent { "s", "hi", std::nullopt, "m1", {} })
                                         << R"({"type":"user_input","sessionId":"s","text":"hi","messageId":"m1"})";
        QTest::newRow("user_input full")
            << ClientEvent(UserInputEvent { "s", "看图", QString("zh"), "m1", { { "image/jpeg", "AAE=" }, { "image/png", "Ag==" } } })
            << QStringLiteral(R"({"type":"user_input","sessionId":"s","text":"看图","locale":"zh","messageId":"m1",)"
                              R"("attachments":[{"mime":"image/jpeg","dataBase64":"AAE="},{"mime":"image/png","dataBase64":"Ag=="}]})");
        // The input holds a quote, a line break and a backslash. On the wire they become \", \n
        // and \\, which the C++ literal has to escape once more.
        QTest::newRow("user_input escapes") << ClientEvent(UserInputEvent { "s", "a\"b\n\\", std::nullopt, "m", {} })
                                            << "{\"type\":\"user_input\",\"sessionId\":\"s\",\"text\":\"a\\\"b\\n\\\\\",\"messageId\":\"m\"}";
        QTest::newRow("cancel") << ClientEvent(CancelEvent { "s" }) << R"({"type":"cancel","sessionId":"s"})";
        QTest::newRow("edit without locale") << ClientEvent(EditUserMessageEvent { "s", "old", "new", "text", std::nullopt })
                                             << R"({"type":"edit_user_message","sessionId":"s","targetId":"old","newId":"new","newText":"text"})";
        QTest::newRow("edit with locale")
            << ClientEvent(EditUserMessageEvent { "s", "old", "new", "text", QString("en") })
            << R"({"type":"edit_user_message","sessionId":"s","targetId":"old","newId":"new","newText":"text","locale":"en"})";
        QTest::newRow("permission without persistAs") << ClientEvent(PermissionResponseEvent { "s", "r", "deny", std::nullopt })
                                                      << R"({"type":"permission_response","sessionId":"s","requestId":"r","decision":"deny"})";
        QTest::newRow("permission with persistAs")
            << ClientEvent(PermissionResponseEvent { "s", "r", "allow", QString("session") })
            << R"({"type":"permission_response","sessionId":"s","requestId":"r","decision":"allow","persistAs":"session"})";
        // Zeta stands before Alpha on purpose: answers must keep the order they were given in, and
        // a JSON object that sorts its keys would fail here.
        QTest::newRow("question answers in order")
            << ClientEvent(QuestionResponseEvent { "s", "r", { { "Zeta?", "A,B" }, { "Alpha?", "free text" } } })
            << R"({"type":"question_response","sessionId":"s","requestId":"r","answers":{"Zeta?":"A,B","Alpha?":"free text"}})";
        // Unlike an empty attachment list, an empty set of answers is still sent, as {}.
        QTest::newRow("question skipped") << ClientEvent(QuestionResponseEvent { "s", "r", {} })
                                          << R"({"type":"question_response","sessionId":"s","requestId":"r","answers":{}})";
        QTest::newRow("wechat_connect_init") << ClientEvent(WechatConnectInitEvent {}) << R"({"type":"wechat_connect_init"})";
        // The event carries at most a bot id; enabled is written as false in both unlink rows.
        QTest::newRow("wechat unlink without bot") << ClientEvent(WechatConfigUpdateEvent { std::nullopt })
                                                   << R"({"type":"wechat_config_update","enabled":false})";
        QTest::newRow("wechat unlink with bot") << ClientEvent(WechatConfigUpdateEvent { QString("b1") })
                                                << R"({"type":"wechat_config_update","botId":"b1","enabled":false})";
    }

    void encodes()
    {
        QFETCH(ClientEvent, event);
        QFETCH(QString, text);
        QCOMPARE(event.toJsonText(), text);
        // This is the second path, through the JSON object, and it must give the same text down to
        // the key order.
        QCOMPARE(toQ(event.toJson().dump()), text);
    }

    void imageAttachmentToJson()
    {
        // The slashes in the MIME type and in the Base64 data must stay unescaped, since \/ would
        // change the text.
        QCOMPARE(toQ((ImageAttachment { "image/jpeg", "/9j/" }).toJson().dump()),
            QStringLiteral(R"({"mime":"image/jpeg","dataBase64":"/9j/"})"));
    }
};

QTEST_GUILESS_MAIN(TestClientEvent)
#include "tst_client_event.moc"
