// Editing a message through the client's chat engine, in this process, against the reference kernel.
#include "engine_fixture.h"

// Both tests work on one conversation in one engine. The second edits the "first" message that the
// first test left there, so their order matters.
class TestCliEngineEdit : public QObject {
    Q_OBJECT
    Engine _engine;

    // Needs an active session. Streaming must be on as soon as sendUserMessage() returns;
    // otherwise the wait below could succeed before the answer had begun.
    void _sendAndWait(const QString& text)
    {
        _engine.chat().sendUserMessage(text);
        QVERIFY(_engine.active().isStreaming());
        QTRY_VERIFY_WITH_TIMEOUT(!_engine.active().isStreaming(), 20000);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(_engine.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }, &error), qPrintable(error));
    }

    void editReplacesTheMessageAndEverythingAfterIt()
    {
        ChatController& chat = _engine.chat();
        chat.startNewSession();
        const QString sid = *chat.activeSessionId();
        _sendAndWait(QStringLiteral("first"));
        _sendAndWait(QStringLiteral("second"));
        _sendAndWait(QStringLiteral("third"));
        QCOMPARE(int(_engine.ofRole(MessageRole::user).size()), 3);
        const QString secondId = _engine.ofRole(MessageRole::user)[1]->id;
        // Counts user messages after the given one. Of first, second and third, only "third"
        // follows, so the result is 1.
        QCOMPARE(chat.laterUserMessageCount(secondId), 1);

        // The outer spaces are there to be trimmed: the text is expected back as "second, edited".
        chat.editUserMessage(secondId, QStringLiteral("  second, edited  "));
        QVERIFY(_engine.active().isStreaming());
        QTRY_VERIFY_WITH_TIMEOUT(!_engine.active().isStreaming(), 20000);

        const QList<ChatMessagePtr> users = _engine.ofRole(MessageRole::user);
        // Three messages become two: "second" is replaced and "third" is gone with everything else
        // that followed.
        QCOMPARE(int(users.size()), 2);
        QCOMPARE(users[0]->text, QStringLiteral("first"));
        QCOMPARE(users[1]->text, QStringLiteral("second, edited"));
        QVERIFY(users[1]->id != secondId);
        const ChatMessagePtr answer = _engine.ofRole(MessageRole::assistant).last();
        QVERIFY2(answer->text.contains(QLatin1String("second, edited")), qPrintable(answer->text));
        QVERIFY(!_engine.active().messages()->list().back()->streaming);

        // The kernel dropped the old branch too, and keeps the edited message under its new id.
        const ChatMessageList stored = kernelTranscript(_engine.http, _engine.account, sid);
        QStringList storedUsers;
        QString editedStoredId;
        for (const ChatMessagePtr& m : stored)
            if (m->role == MessageRole::user) {
                storedUsers << m->text;
                // Overwritten for each user message, so it ends as the id of the last one, which
                // is the edited message.
                editedStoredId = m->id;
            }
        QCOMPARE(storedUsers, QStringList({ "first", "second, edited" }));
        QCOMPARE(editedStoredId, users[1]->id);

        // Reopening the conversation shows the same entries as the live one.
        QStringList live;
        // Neither list is sorted, so order has to match as well as role and text.
        for (const ChatMessagePtr& m : _engine.active().messages()->list())
            live << messageRoleName(m->role) + QLatin1Char('|') + m->text;
        QStringList kept;
        for (const ChatMessagePtr& m : stored)
            kept << messageRoleName(m->role) + QLatin1Char('|') + m->text;
        QCOMPARE(live, kept);
    }

    void editIsRefusedWhileStreaming()
    {
        ChatController& chat = _engine.chat();
        const QString firstId = _engine.ofRole(MessageRole::user).first()->id;
        // Returns while the answer is still arriving, which is the state in which both beginEdit()
        // and editUserMessage() have to be refused.
        chat.sendUserMessage(QStringLiteral("fourth"));
        chat.beginEdit(firstId);
        QVERIFY(!chat.editingMessageId());
        // Taken after "fourth" was sent, so its entry is already counted. No events are processed
        // before the second count, so any difference could come only from the refused edit.
        const int before = int(_engine.active().messages()->list().size());
        chat.editUserMessage(firstId, QStringLiteral("too late"));
        QCOMPARE(int(_engine.active().messages()->list().size()), before);
        // Lets the answer finish before the text is checked, so an edit applied late would show
        // too.
        QTRY_VERIFY_WITH_TIMEOUT(!_engine.active().isStreaming(), 20000);
        QCOMPARE(_engine.ofRole(MessageRole::user).first()->text, QStringLiteral("first"));
    }
};

QTEST_GUILESS_MAIN(TestCliEngineEdit)
#include "tst_cli_engine_edit.moc"
