/*
 * Checks how a stream of server events turns into conversation entries: which event opens, grows,
 * closes or drops an entry. A test writes the events as a short script, EngineFixture runs it
 * through the assembler on one conversation state, and picture() renders the result as role:text
 * with a star for entries still open. Whether a turn is running is a flag of the state, set apart
 * from the entries, and a transport drop depends on it. The display rows and the live text of the
 * streaming answer hang on the same state and are checked along with it.
 */
#include "engine_script.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// Script words are split at blanks: c is answer text, t reasoning, v verification, V its verdict,
// call a tool call, r a replace, e an error, s a stop and x a cancelled stop. An underscore stands
// for a blank in a text, and "c|" instead of "c:" lets JSON escapes through.
class TestStreamAssembler : public QObject {
    Q_OBJECT

private slots:
    void sequences_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected"); // role:text, "*" while streaming
        QTest::newRow("deltas grow one answer") << "c:Hel c:lo" << QStringList { "assistant:Hello*" };
        // Reasoning closes the open answer, so "lo" cannot join "Hel" and starts an entry of its
        // own.
        QTest::newRow("reasoning between deltas splits the answer")
            << "c:Hel t:hm c:lo" << QStringList { "assistant:Hel", "thinking:hm", "assistant:lo*" };
        QTest::newRow("reasoning grows until the answer starts")
            << "t:a t:b c:x" << QStringList { "thinking:ab", "assistant:x*" };
        // Two answers are open at the end: the verification leaves "a" streaming, yet the text
        // after it begins a new entry. The live text has to follow the later one, "b".
        QTest::newRow("verification does not close the answer")
            << "c:a v:x v:y c:b" << QStringList { "assistant:a*", "verify:xy*", "assistant:b*" };
        QTest::newRow("verdict closes the verification") << "v:x V:pass v:y" << QStringList { "verify:x", "verify:y*" };
        QTest::newRow("verdict without verification is dropped") << "c:a V:pass" << QStringList { "assistant:a*" };
        QTest::newRow("stop leaves verification streaming") << "v:x c:a s" << QStringList { "verify:x*", "assistant:a" };
        // The call closes "a" and opens an empty placeholder for the text expected next. A normal
        // stop removes that placeholder, since nothing came to fill it.
        QTest::newRow("stop after a tool call drops the empty placeholder")
            << "c:a call:c1 s" << QStringList { "assistant:a", "tool:Tool: Read" };
        // A cancelled stop keeps the empty entry, which then carries the cancelled mark and the
        // token counts.
        QTest::newRow("cancel keeps the empty placeholder")
            << "call:c1 x" << QStringList { "tool:Tool: Read", "assistant:" };
        // The second call removes the first call's empty placeholder before it adds its own, so
        // empty answers do not pile up between tool entries.
        QTest::newRow("two calls leave one placeholder after the second")
            << "call:c1 call:c2" << QStringList { "tool:Tool: Read", "tool:Tool: Read", "assistant:*" };
        QTest::newRow("text after a call fills the placeholder")
            << "call:c1 c:ok" << QStringList { "tool:Tool: Read", "assistant:ok*" };
        // The reasoning has already closed "a", so the replace finds just "b" open and removes it.
        QTest::newRow("replace drops only the streaming answer")
            << "c:a t:x c:b r" << QStringList { "assistant:a", "thinking:x" };
        QTest::newRow("replace without a streaming answer changes nothing") << "c:a s r" << QStringList { "assistant:a" };
        QTest::newRow("replace then a fresh answer") << "c:wrong r c:right" << QStringList { "assistant:right*" };
        QTest::newRow("error closes a non-empty answer and notes it")
            << "c:a e:boom" << QStringList { "assistant:a", "system:Error: boom" };
        // An error deals with the answer alone: the empty placeholder goes, but reasoning keeps
        // its star.
        QTest::newRow("error removes the empty placeholder, reasoning stays open")
            << "t:x call:c1 e:boom" << QStringList { "thinking:x*", "tool:Tool: Read", "system:Error: boom" };
        QTest::newRow("a stop with nothing open") << "s" << QStringList {};
    }
    void sequences()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        EngineFixture f;
        // The tester follows the model's signals during the whole script and fails the test when
        // they contradict the model's contents, so it has to be attached before the first event.
        QAbstractItemModelTester tester(f.state.messages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.state.setIsStreaming(true);
        f.run(script);
        QCOMPARE(picture(f.state), expected);
        // The live text the rows draw follows the answer that streams, whole, from its
        // first text on (an empty placeholder draws from its row).
        const ChatMessagePtr answer = f.assembler._lastStreamingAssistantIn(f.state);
        if (answer && !answer->text.isEmpty()) {
            QCOMPARE(f.state.streamingAnswer()->key(), answer->id);
            QCOMPARE(f.state.streamingAnswer()->text(), answer->text);
        }
    }

    // A delta grows the live text and redraws no display row; the row is redrawn,
    // with the whole text, when something else of the answer changes; the end of the
    // turn lets go of the live text.
    void answerDeltasReachTheLiveTextNotTheRows()
    {
        EngineFixture f;
        f.state.setIsStreaming(true);
        // The first delta creates the row, so it runs before the spies are attached.
        f.run("c:Hel");
        DisplayItemListModel& rows = *f.state.displayItems();
        QCOMPARE(rows.count(), 1);
        QSignalSpy redrawn(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy grown(f.state.streamingAnswer(), &GrowingText::changed);
        f.run("c:lo c:_world");
        QCOMPARE(redrawn.count(), 0);
        QCOMPARE(grown.count(), 2);
        QCOMPARE(f.state.streamingAnswer()->text(), QStringLiteral("Hello world"));
        // "Hello" has 5 characters and " world" 6, which makes 11.
        QCOMPARE(f.state.streamingAnswer()->length(), 11);

        f.run("s");
        // The stop changes the entry's streaming state, and that one redraw also brings the row
        // the whole text it was not given during the deltas. The live text can therefore be
        // emptied at the same time.
        QCOMPARE(redrawn.count(), 1);
        const QVariantMap message = rows.data(rows.index(0), DisplayItemListModel::MessageRole).toMap();
        QCOMPARE(message.value(QStringLiteral("text")).toString(), QStringLiteral("Hello world"));
        QCOMPARE(message.value(QStringLiteral("streaming")).toBool(), false);
        QVERIFY(f.state.streamingAnswer()->key().isEmpty());
        QCOMPARE(f.state.streamingAnswer()->length(), 0);
    }

    // Reasoning keeps redrawing its row per delta: only answers have a live text.
    void reasoningDeltasStillRedrawTheirRow()
    {
        // The first delta makes the row and the next two redraw it once each. The live text's key
        // stays empty because no answer is open.
        EngineFixture f;
        f.state.setIsStreaming(true);
        f.run("t:a");
        QSignalSpy redrawn(f.state.displayItems(), &QAbstractItemModel::dataChanged);
        f.run("t:b t:c");
        QCOMPARE(redrawn.count(), 2);
        QVERIFY(f.state.streamingAnswer()->key().isEmpty());
    }

    // A server that slices its texts by UTF-16 code units cuts characters in two:
    // each half travels alone as an escape, and the pieces join again. A half
    // whose partner never comes becomes U+FFFD, never a lost frame.
    void surrogateHalvesJoin_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        const QString party = QString::fromUtf8("🎉"); // \ud83c\udf89
        const QString flag = QString::fromUtf8("🇨🇳"); // \ud83c\udde8\ud83c\uddf3
        const QString bad(QChar::ReplacementCharacter);
        // The high half is held back at the end of the first delta and put in front of the next
        // one, so the text never contains half a character.
        QTest::newRow("a pair split across two deltas")
            << R"(c|a\ud83c c|\udf89b)" << QStringList { "assistant:a" + party + "b*" };
        // An event the assembler does not know must not flush the waiting half.
        QTest::newRow("across three frames, an unknown one between")
            << R"(c|a\ud83c u c|\udf89b)" << QStringList { "assistant:a" + party + "b*" };
        QTest::newRow("a flag in pieces of one code unit")
            << R"(c|\ud83c c|\udde8 c|\ud83c c|\uddf3)" << QStringList { "assistant:" + flag + "*" };
        // An empty delta is not a continuation, so the half goes on waiting; treating it as other
        // text would give U+FFFD twice.
        QTest::newRow("an empty delta between the halves")
            << R"(c|x\ud83c c| c|\udf89)" << QStringList { "assistant:x" + party + "*" };
        QTest::newRow("a high half at the end of the answer")
            << R"(c|x\ud83c s)" << QStringList { "assistant:x" + bad };
        QTest::newRow("a low half at the start") << R"(c|\udf89x)" << QStringList { "assistant:" + bad + "x*" };
        QTest::newRow("a high half followed by other text")
            << R"(c|x\ud83c c|y)" << QStringList { "assistant:x" + bad + "y*" };
        QTest::newRow("a half inside a piece") << R"(c|x\ud83cy)" << QStringList { "assistant:x" + bad + "y*" };
        QTest::newRow("cancelled while a half waits") << R"(c|x\ud83c x)" << QStringList { "assistant:x" + bad };
        // The answer has no finished text when the stop comes, just a waiting half. It must not be
        // dropped like an empty placeholder.
        QTest::newRow("an answer of half a character is kept")
            << R"(c|\ud83c s)" << QStringList { "assistant:" + bad };
        QTest::newRow("reasoning joins its pieces")
            << R"(t|\ud83c t|\udf89 c:a)" << QStringList { "thinking:" + party, "assistant:a*" };
        QTest::newRow("the answer ends reasoning whose half waits")
            << R"(t|a\ud83c c:b)" << QStringList { "thinking:a" + bad, "assistant:b*" };
        // Halves join within one entry only. Reasoning closes the answer and turns its high half
        // into U+FFFD, so the low half that follows has no partner and becomes a second one.
        QTest::newRow("reasoning between the halves splits the answer")
            << R"(c|a\ud83c t:x c|\udf89)" << QStringList { "assistant:a" + bad, "thinking:x", "assistant:" + bad + "*" };
        QTest::newRow("verification joins its pieces")
            << R"(v|\ud83c v|\udf89 V:pass)" << QStringList { "verify:" + party };
        QTest::newRow("the verdict ends a waiting half") << R"(v|x\ud83c V:pass)" << QStringList { "verify:x" + bad };
    }
    void surrogateHalvesJoin()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        EngineFixture f;
        f.state.setIsStreaming(true);
        f.run(script);
        QCOMPARE(picture(f.state), expected);
    }

    void transportDropEndsAWaitingHalf()
    {
        EngineFixture f;
        f.state.setIsStreaming(true);
        // The answer's delta already closes the reasoning and ends its half; what waits when the
        // connection drops is the half after "b".
        f.run(R"(t|a\ud83c c|b\ud83c)");
        f.assembler.applyTransportDrop(f.state);
        const QString bad(QChar::ReplacementCharacter);
        QCOMPARE(picture(f.state), (QStringList { "thinking:a" + bad, "assistant:b" + bad,
                                       "system:Error: connection lost while waiting for a reply." }));
    }

    // An entry can be closed and still have no end time, so streamEndedAt must not be used to tell
    // whether an entry is open.
    void contentDeltaClosesReasoningWithoutEndTime()
    {
        EngineFixture f;
        f.run("t:hm c:a");
        QVERIFY(!f.at(0)->streaming);
        QVERIFY(!f.at(0)->streamEndedAt);
        // A thinking delta, by contrast, finishes the answer segment with a time.
        f.run("t:more");
        QVERIFY(f.at(1)->streamEndedAt);
        QCOMPARE(picture(f.state), (QStringList { "thinking:hm", "assistant:a", "thinking:more*" }));
    }

    void stopCopiesTokens_data()
    {
        // Scripted stops report 7 prompt tokens and 9 completion tokens. The counts go to one
        // entry, the answer if there is one and otherwise the reasoning.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QVariantList>("tokens"); // prompt tokens per non-tool entry, null for none
        QTest::newRow("answer takes the counts") << "c:a s" << QVariantList { 7 };
        QTest::newRow("reasoning alone takes them") << "t:x s" << QVariantList { 7 };
        // The empty placeholder is the answer that gets the counts, and it is then removed. They
        // go with it: the reasoning does not inherit them, hence the null.
        QTest::newRow("a removed empty answer counts as found") << "t:x call:c1 s" << QVariantList { QVariant() };
        // The same script cancelled: the placeholder stays, so its 7 can be seen, and the
        // reasoning still has none.
        QTest::newRow("cancelled: the empty answer takes them, reasoning not")
            << "t:x call:c1 x" << QVariantList { QVariant(), 7 };
        QTest::newRow("cancelled: reasoning takes them without an answer") << "t:x x" << QVariantList { 7 };
    }
    void stopCopiesTokens()
    {
        QFETCH(QString, script);
        QFETCH(QVariantList, tokens);
        EngineFixture f;
        f.state.setIsStreaming(true);
        f.run(script);
        QVERIFY(!f.state.isStreaming());
        QVariantList got;
        for (const auto& m : f.state.messages()->list()) {
            QVERIFY(!m->streaming);
            if (m->role != MessageRole::tool)
                got << (m->promptTokens ? QVariant(int(*m->promptTokens)) : QVariant());
        }
        QCOMPARE(got, tokens);
    }

    void cancelMarksAnswerAndReasoningWithOneTime()
    {
        EngineFixture f;
        f.state.setIsStreaming(true);
        // Cancelling marks what is open at that moment, so an entry finished earlier in the same
        // turn stays unmarked.
        f.run("c:a t:x x");
        // The answer was finished by the thinking delta; only the reasoning was open.
        QVERIFY(!f.at(0)->cancelled);
        QVERIFY(f.at(1)->cancelled);
        QCOMPARE(f.at(1)->completionTokens, std::optional<qint64>(9));

        // Here both reasoning and placeholder are open when the cancel comes. The entries are
        // reasoning, tool and placeholder, hence the indexes 0 and 2, and both get the same end
        // time.
        EngineFixture g;
        g.run("t:x call:c1");
        g.state.setIsStreaming(true);
        g.run("x");
        const auto& thinking = g.at(0);
        const auto& placeholder = g.at(2);
        QVERIFY(thinking->cancelled && placeholder->cancelled);
        QCOMPARE(thinking->streamEndedAt, placeholder->streamEndedAt);
        QVERIFY(!thinking->promptTokens);
        QCOMPARE(placeholder->promptTokens, std::optional<qint64>(7));
    }

    void verdictRecordsActionAndDeficiency()
    {
        EngineFixture f;
        // The script names just the action; the deficiency text comes from the frame the fixture
        // builds for it.
        f.run("v:check V:revise");
        QCOMPARE(f.at(0)->verdictAction, std::optional<QString>("revise"));
        QCOMPARE(f.at(0)->verdictDeficiency, std::optional<QString>("needs a source"));
    }

    void transportDropRepairsATurnOnce()
    {
        EngineFixture f;
        f.state.setIsStreaming(true);
        // By the time of the drop, the answer delta has closed "x" and the call has closed "a".
        // Still open are the verification at index 2 and the empty placeholder at index 4, which
        // is kept here and not removed.
        f.run("t:x c:a v:y call:c1");
        f.assembler.applyTransportDrop(f.state);
        QVERIFY(!f.state.isStreaming());
        QCOMPARE(picture(f.state), (QStringList { "thinking:x", "assistant:a", "verify:y", "tool:Tool: Read", "assistant:",
                                       "system:Error: connection lost while waiting for a reply." }));
        // Every entry still open was finished at one and the same moment.
        QCOMPARE(f.at(2)->streamEndedAt, f.at(4)->streamEndedAt);
        QVERIFY(f.at(4)->streamEndedAt);

        // The first drop ended the turn, so a second one finds nothing running and adds no further
        // notice: five entries and one error remain six.
        f.assembler.applyTransportDrop(f.state);
        QCOMPARE(f.state.messages()->count(), 6);
    }

    // The streaming flag decides, not the entries: it was never set here, so the open answer keeps
    // its star and no error is added.
    void transportDropWhileIdleChangesNothing()
    {
        EngineFixture f;
        f.run("c:a");
        f.assembler.applyTransportDrop(f.state);
        QCOMPARE(picture(f.state), QStringList { "assistant:a*" });
    }

    void connectionLostNoticeFollowsTheLanguage()
    {
        EngineFixture f;
        // The language is switched on a fixture that already exists, so the notice has to be
        // worded when it is added. With no other entries it sits at index 0.
        f.l10n = &AppLocalizations::chinese();
        f.state.setIsStreaming(true);
        f.assembler.applyTransportDrop(f.state);
        QCOMPARE(f.at(0)->text, QStringLiteral("错误：等待回复时连接断开。"));
    }

    // Closes leftovers without a word to the user: open entries get one shared end time, the empty
    // placeholder is removed and no error is added. It works without the streaming flag, unlike a
    // transport drop.
    void finalizeStaleStreaming()
    {
        EngineFixture f;
        f.run("v:y t:x call:c1");
        f.assembler.finalizeStaleStreaming(f.state);
        QCOMPARE(picture(f.state), (QStringList { "verify:y", "thinking:x", "tool:Tool: Read" }));
        QCOMPARE(f.at(0)->streamEndedAt, f.at(1)->streamEndedAt);
        QVERIFY(f.at(0)->streamEndedAt);
    }
};

QTEST_GUILESS_MAIN(TestStreamAssembler)
#include "tst_stream_assembler.moc"
