#include "engine_script.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

class TestToolEventApplier : public QObject {
    Q_OBJECT

private slots:
    void callRecordsTheRunAndTheEntry()
    {
        EngineFixture f;
        QAbstractItemModelTester tester(f.state.toolRuns(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // "c:a" makes the assistant text at index 0, which is why the tool entry is read from
        // index 1 below.
        f.run("c:a call:c1");
        QCOMPARE(f.state.toolRuns()->count(), 1);
        // The comparison is on serialized text, so an extra key or another key order fails as well
        // as a wrong value.
        QCOMPARE(f.state.toolRuns()->at(0).dump(),
            std::string(R"({"toolUseId":"c1","toolName":"Read","input":{"path":"/etc/hosts"},"completed":false,"errored":false})"));
        const ChatMessagePtr& tool = f.at(1);
        QCOMPARE(tool->toolUseId, std::optional<QString>("c1"));
        QCOMPARE(tool->toolName, std::optional<QString>("Read"));
        QCOMPARE(tool->toolInput->dump(), std::string(R"({"path":"/etc/hosts"})"));
        QVERIFY(!tool->streaming && !tool->toolCompleted && !tool->toolErrored);
    }

    void resultReplacesTheEntryUnderItsId_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolName");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("errored");
        QTest::addColumn<QString>("visual");
        QTest::newRow("success with description")
            << R"({"type":"tool_result","sessionId":"s","toolUseId":"c1","description":"Read 3 lines"})" << "Read 3 lines"
            << "Read" << true << false << "";
        // A failed result sets errored and leaves completed false. Without a description the text
        // stays the label that the call created.
        QTest::newRow("error without description keeps the label")
            << R"({"type":"tool_result","sessionId":"s","toolUseId":"c1","isError":true})" << "Tool: Read" << "Read"
            << false << true << "";
        // The name in the frame wins over the "Read" of the call, yet the label is not rebuilt
        // from it and still says "Tool: Read".
        QTest::newRow("new name and a visual")
            << R"({"type":"tool_result","sessionId":"s","toolUseId":"c1","toolName":"Chart","visualPackage":"pkg-1"})"
            << "Tool: Read" << "Chart" << true << false << "pkg-1";
    }
    void resultReplacesTheEntryUnderItsId()
    {
        QFETCH(QString, frame);
        QFETCH(QString, text);
        QFETCH(QString, toolName);
        QFETCH(bool, completed);
        QFETCH(bool, errored);
        QFETCH(QString, visual);
        EngineFixture f;
        // Set before the script runs, so that the check further down can show the result left the
        // flag alone.
        f.state.setIsStreaming(true);
        f.run("call:c1 call:c2");
        // Held by value, so it still names the old entry once the slot at index 0 is filled with
        // another one.
        const ChatMessagePtr before = f.at(0);
        // The call's entry gets a time here so that the later check proves the replacement does
        // not inherit it.
        before->createdAt = QDateTime::currentDateTime();

        f.router.handle(frameEvent(frame.toUtf8().constData()));

        const ChatMessagePtr after = f.at(0);
        QVERIFY(after != before); // a new entry, not a mutation
        QCOMPARE(after->id, before->id);
        QCOMPARE(after->text, text);
        QCOMPARE(after->toolName, std::optional<QString>(toolName));
        QCOMPARE(after->toolCompleted, completed);
        QCOMPARE(after->toolErrored, errored);
        // An absent visual compares equal to the empty string in the data rows.
        QCOMPARE(after->visualPackageJson.value_or(QString()), visual);
        QCOMPARE(after->toolInput->dump(), std::string(R"({"path":"/etc/hosts"})"));
        QVERIFY(!after->createdAt);
        QCOMPARE(json::boolean(f.state.toolRuns()->at(0), "completed"), std::optional<bool>(completed));
        QCOMPARE(json::boolean(f.state.toolRuns()->at(0), "errored"), std::optional<bool>(errored));
        // The second call is still open, which shows that the run is picked by id and not by
        // position or by being the only one.
        QCOMPARE(json::boolean(f.state.toolRuns()->at(1), "completed"), std::optional<bool>(false));
        // The result does not touch the turn.
        QVERIFY(f.state.isStreaming());
        QVERIFY(f.state.messages()->last()->streaming);
    }

    void resultForAnUnknownCallChangesNothing()
    {
        EngineFixture f;
        f.run("call:c1");
        const QStringList before = picture(f.state);
        const ChatMessagePtr entry = f.at(0);
        f.run("ok:zz");
        // picture() compares only what is shown; the pointer check after it also rules out
        // replacement by an equal entry.
        QCOMPARE(picture(f.state), before);
        QCOMPARE(f.at(0), entry);
        QCOMPARE(json::boolean(f.state.toolRuns()->at(0), "completed"), std::optional<bool>(false));
    }

    void todoUpdateReplacesTheList()
    {
        EngineFixture f;
        f.router.handle(frameEvent(R"({"type":"todo_update","sessionId":"s","todos":[{"content":"a"},{"content":"b"}]})"));
        // Three elements go in and one comes out: 1 and null are not objects and are dropped, and
        // "a" and "b" from the earlier list are gone.
        f.router.handle(frameEvent(R"({"type":"todo_update","sessionId":"s","todos":[{"content":"c","status":"completed"},1,null]})"));
        QCOMPARE(f.state.todos()->count(), 1);
        QCOMPARE(json::string(f.state.todos()->at(0), "content"), std::optional<QString>("c"));
    }

    void errorEndsTheTurn()
    {
        EngineFixture f;
        f.state.setIsStreaming(true);
        f.run("c:partial e:quota_exceeded");
        QVERIFY(!f.state.isStreaming());
        // The partial answer is kept and closed with an end time, and the notice follows as a
        // separate system entry.
        QCOMPARE(picture(f.state), (QStringList { "assistant:partial", "system:Error: quota exceeded" }));
        QVERIFY(f.at(0)->streamEndedAt);
    }

    void permissionResolvedElsewhere()
    {
        EngineFixture f;
        f.router.handle(frameEvent(R"({"type":"permission_request","sessionId":"s","requestId":"r1","toolName":"Bash"})"));
        QVERIFY(f.state.activePermissionRequest());

        // An id that does not match the active request must neither clear it nor add a notice.
        f.applier.applyPermissionResolved(f.state, QStringLiteral("other"));
        QVERIFY(f.state.activePermissionRequest());
        QCOMPARE(f.state.messages()->count(), 0);

        // Switched after the request came in: the notice uses the language in force when the
        // resolution is applied.
        f.l10n = &AppLocalizations::chinese();
        // Attached only now, so the single signal counted is the clearing and not the arrival of
        // the request.
        QSignalSpy cleared(&f.state, &SessionState::activePermissionRequestChanged);
        f.applier.applyPermissionResolved(f.state, QStringLiteral("r1"));
        QVERIFY(!f.state.activePermissionRequest());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(picture(f.state), QStringList { "system:权限已在其他设备上解决" });
    }

    void labelsFollowTheLanguage()
    {
        EngineFixture f;
        f.l10n = &AppLocalizations::chinese();
        f.run("call:c1 e:x");
        QCOMPARE(picture(f.state), (QStringList { "tool:工具：Read", "system:错误：x" }));
    }
};

QTEST_GUILESS_MAIN(TestToolEventApplier)
#include "tst_tool_event_applier.moc"
