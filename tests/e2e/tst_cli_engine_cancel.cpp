// Cancelling an answer through the client's chat engine, against a kernel that stalls every answer.
#include "engine_fixture.h"
#include "transport/application/live_transport.h"

class TestCliEngineCancel : public QObject {
    Q_OBJECT
    Engine _engine;

private slots:
    // The stall flag holds for every answer of this kernel, so an answer here does not end by
    // itself.
    void initTestCase()
    {
        QString error;
        QVERIFY2(_engine.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--fault-stall-after"),
                                   QStringLiteral("3") },
                     &error),
            qPrintable(error));
    }

    void cancelStopsTheAnswerAndMarksIt()
    {
        ChatController& chat = _engine.chat();
        chat.startNewSession();
        chat.sendUserMessage(QStringLiteral("Tell me a long story"));
        // Three events arrive, then the kernel holds the answer until it is cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(!_engine.ofRole(MessageRole::thinking).isEmpty()
                && !_engine.ofRole(MessageRole::thinking).first()->text.isEmpty(),
            20000);
        // Gives an answer that was not really held the time to finish. Still streaming after this
        // pause shows that cancel() is what ends it.
        QTest::qWait(200);
        QVERIFY(_engine.active().isStreaming());

        chat.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!_engine.active().isStreaming(), 20000);
        // One entry with the mark is enough, but not a single entry may still be streaming.
        bool cancelledMark = false;
        for (const ChatMessagePtr& m : _engine.active().messages()->list()) {
            QVERIFY(!m->streaming);
            cancelledMark = cancelledMark || m->cancelled;
        }
        QVERIFY(cancelledMark);
        // A cancel the user asked for is no error, so no system notice is added, and the live
        // connection stays signed in.
        QVERIFY(_engine.ofRole(MessageRole::system).isEmpty());
        QCOMPARE(_engine.services.transport->state(), LiveState::authed);
    }
};

QTEST_GUILESS_MAIN(TestCliEngineCancel)
#include "tst_cli_engine_cancel.moc"
