// Round trips that wait for the user: permission requests (also from a sub-agent) and their
// stored rules, questions, reminders, across two sockets of one identity.
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"
#include "transcript_check.h"

#include <QDateTime>
#include <QtTest>

// Drives a running kernel over HTTP and WebSocket and checks what happens when an agent turn stops
// to wait for a person. The usual path is a fresh tenant with two sockets of one identity, a
// prompt such as #permission or #question, the request event, an answer from one socket and the
// rest of the turn read from the other. The tests share one kernel process and one HTTP client, so
// what keeps them apart is the new tenant, not a new server. Json is registered as a meta type so
// that a data table can carry it as a column.
Q_DECLARE_METATYPE(Json)

class TestKernelAgentInteractive : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    // Usable only after initTestCase has given it the address of the started kernel.
    KernelHttp _http;
    // Goes into the tenant slug, so two calls of _devices within the same millisecond still get
    // different tenants.
    int _tenants = 0;

    // One identity (in a tenant of its own, so rules start empty) with two devices following one conversation.
    struct Devices {
        TestAccount account;
        // Null when the setup failed; the tests check this pointer before they use anything else.
        std::unique_ptr<KernelSocket> phone;
        std::unique_ptr<KernelSocket> laptop;
        QString sid;
    };
    // Failure is reported by an empty result with null sockets, because QVERIFY returns without a
    // value and cannot be used in a function that returns Devices. Each caller therefore starts
    // with QVERIFY(d.phone).
    Devices _devices()
    {
        Devices d;
        // The first call gives a slug such as i1-1700000000000, the second starts with i2-. The
        // account is the first of its tenant and so its administrator, which the removal of a
        // member further down depends on.
        const Json slug { { "tenant_slug", toStd(QStringLiteral("i%1-%2").arg(++_tenants).arg(QDateTime::currentMSecsSinceEpoch())) } };
        d.account = signUp(_http, uniqueEmail(), QStringLiteral("correct horse"), slug);
        d.phone = std::make_unique<KernelSocket>(_kernel.wsUrl());
        d.laptop = std::make_unique<KernelSocket>(_kernel.wsUrl());
        // Both sockets use the same access token, so they are two connections of one sign-in. The
        // chain stops at the first failure, and a socket is opened before it authenticates.
        if (!d.phone->open() || !d.phone->authenticate(d.account.accessToken) || !d.laptop->open()
            || !d.laptop->authenticate(d.account.accessToken))
            return {};
        d.sid = _follow(d);
        return d;
    }
    // Opens a new conversation on the phone and joins it from the laptop. The laptop resumes only
    // after session_ready, because the id is made up here and the kernel first has to know it.
    // Later calls on the same Devices add conversations and leave d.sid as it was.
    QString _follow(Devices& d)
    {
        const QString sid = newSessionId();
        d.phone->send(Json { { "type", "start_session" }, { "sessionId", toStd(sid) } });
        d.phone->waitForType(QStringLiteral("session_ready"));
        d.laptop->send(Json { { "type", "resume_session" }, { "sessionId", toStd(sid) } });
        d.laptop->waitForType(QStringLiteral("session_resumed"));
        return sid;
    }
    // Sends and returns at once, unlike ask, which collects the events of the whole turn and would
    // be stuck while the kernel waits for an answer. newSessionId merely supplies a fresh id for
    // the message.
    static void _input(KernelSocket& socket, const QString& sid, const QString& text)
    {
        socket.send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", toStd(text) }, { "messageId", toStd(newSessionId()) } });
    }
    // Returns the first result of the named tool, or nothing when the tool never reported one.
    // Callers can thus tell a tool that failed from a tool that did not run.
    static std::optional<Json> _resultOf(const QList<Json>& events, const char* toolName)
    {
        for (const Json& e : events)
            if (isType(e, "tool_result") && e.value("toolName", "") == toolName)
                return e;
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        // If this check fails, Qt Test runs none of the test functions, so they can rely on a
        // running kernel.
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    // A denial still produces a tool result, but one marked as an error; that is the second
    // column.
    void permissionIsAnsweredOnAnyDevice_data()
    {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<bool>("errored");
        QTest::newRow("deny") << "deny" << true;
        QTest::newRow("allow") << "allow" << false;
    }

    // The phone causes the request and the laptop answers it, which shows that the answer need not
    // come from the socket that sent the prompt. The phone then sees the resolution, the tool
    // result and the end of the turn.
    void permissionIsAnsweredOnAnyDevice()
    {
        QFETCH(QString, decision);
        QFETCH(bool, errored);
        Devices d = _devices();
        QVERIFY(d.phone);
        _input(*d.phone, d.sid, QStringLiteral("#permission"));

        const auto onPhone = d.phone->waitForType(QStringLiteral("permission_request"));
        const auto onLaptop = d.laptop->waitForType(QStringLiteral("permission_request"));
        QVERIFY(onPhone && onLaptop);
        // One request is shown twice, not one per device, so a single answer settles both.
        QCOMPARE((*onLaptop)["requestId"], (*onPhone)["requestId"]);
        QCOMPARE(json::string(*onPhone, "toolName"), std::optional<QString>(QStringLiteral("Bash")));
        QVERIFY(json::string((*onPhone)["input"], "command").has_value());
        // The main agent asks without an agentId; subAgentAsksWithItsId covers the case where it
        // is set.
        QVERIFY(!onPhone->contains("agentId"));
        // Nothing more happens until someone answers.
        QVERIFY(d.phone->staysQuiet([](const Json& e) { return isType(e, "tool_call"); }, 200));

        d.laptop->send(Json { { "type", "permission_response" }, { "sessionId", toStd(d.sid) }, { "requestId", (*onPhone)["requestId"] },
            { "decision", toStd(decision) }, { "persistAs", "once" } });
        const auto resolved = d.phone->waitForType(QStringLiteral("permission_resolved"));
        QVERIFY(resolved);
        QCOMPARE((*resolved)["requestId"], (*onPhone)["requestId"]);
        QCOMPARE(json::string(*resolved, "sessionId"), std::optional<QString>(d.sid));
        QCOMPARE(json::string(*resolved, "decision"), std::optional<QString>(decision));
        QVERIFY(json::string(*resolved, "source").has_value());

        // The turn runs to its normal end for both decisions: a denial fails the tool call, not
        // the turn.
        const QList<Json> rest = d.phone->collectAnswer(d.sid);
        QCOMPARE(typeOf(rest.last()), QStringLiteral("message_stop"));
        const auto result = _resultOf(rest, "Bash");
        QVERIFY(result);
        QCOMPARE(json::boolean(*result, "isError"), std::optional<bool>(errored));
        // The answering device is not told about its own answer; a second answer is refused.
        QVERIFY(d.laptop->staysQuiet([](const Json& e) { return isType(e, "permission_resolved"); }, 100));
        // The laptop's answer used up the request id, so even a valid decision for it now gets
        // unknown_request.
        d.phone->send(Json { { "type", "permission_response" }, { "sessionId", toStd(d.sid) }, { "requestId", (*onPhone)["requestId"] },
            { "decision", "allow" } });
        const auto late = d.phone->waitForType(QStringLiteral("error"));
        QVERIFY(late);
        QCOMPARE(json::string(*late, "code"), std::optional<QString>(QStringLiteral("unknown_request")));
    }

    // Answers once with "always" and then repeats the prompt in two places where an answer kept
    // per conversation or per identity would not reach: a second conversation, and a colleague in
    // the same tenant.
    void alwaysAllowStoresATenantRule()
    {
        Devices d = _devices();
        QVERIFY(d.phone);
        _input(*d.phone, d.sid, QStringLiteral("#permission"));
        const auto request = d.phone->waitForType(QStringLiteral("permission_request"));
        QVERIFY(request);
        d.phone->send(Json { { "type", "permission_response" }, { "sessionId", toStd(d.sid) }, { "requestId", (*request)["requestId"] },
            { "decision", "allow" }, { "persistAs", "always" } });
        QCOMPARE(typeOf(d.phone->collectAnswer(d.sid).last()), QStringLiteral("message_stop"));

        // Another conversation, even another identity of the tenant: the tool runs without asking.
        const QString other = _follow(d);
        const QList<Json> events = d.phone->ask(other, QStringLiteral("#permission"));
        QVERIFY(!collapsedTypes(events).contains(QStringLiteral("permission_request")));
        // The missing request alone would also fit a tool that never ran, so its successful result
        // is checked too.
        QCOMPARE(json::boolean(*_resultOf(events, "Bash"), "isError"), std::optional<bool>(false));

        // Signing up with the slug of the existing tenant places the colleague in it; a tenant of
        // its own would have no rule yet.
        const TestAccount colleague = signUp(_http, uniqueEmail(), QStringLiteral("correct horse"),
            Json { { "tenant_slug", toStd(_tenantSlugOf(d.account)) } });
        KernelSocket socket(_kernel.wsUrl());
        QVERIFY(socket.open() && socket.authenticate(colleague.accessToken));
        QVERIFY(!collapsedTypes(socket.ask(newSessionId(), QStringLiteral("#permission"))).contains(QStringLiteral("permission_request")));
    }

    // The counterpart of the "always" test: the same prompt passes silently in the first
    // conversation, but asks again in a second one of the same identity.
    void sessionAllowCoversOneConversation()
    {
        Devices d = _devices();
        QVERIFY(d.phone);
        _input(*d.phone, d.sid, QStringLiteral("#permission"));
        const auto request = d.phone->waitForType(QStringLiteral("permission_request"));
        QVERIFY(request);
        d.phone->send(Json { { "type", "permission_response" }, { "sessionId", toStd(d.sid) }, { "requestId", (*request)["requestId"] },
            { "decision", "allow" }, { "persistAs", "session" } });
        d.phone->collectAnswer(d.sid);

        QVERIFY(!collapsedTypes(d.phone->ask(d.sid, QStringLiteral("#permission"))).contains(QStringLiteral("permission_request")));
        const QString other = _follow(d);
        _input(*d.phone, other, QStringLiteral("#permission"));
        QVERIFY(d.phone->waitForType(QStringLiteral("permission_request")));
        // Nobody answers this second request. Cancelling ends the waiting turn, and message_stop
        // confirms it before the sockets go away.
        d.phone->send(Json { { "type", "cancel" }, { "sessionId", toStd(other) } });
        QVERIFY(d.phone->waitForType(QStringLiteral("message_stop")));
    }

    // The laptop waits for the request and answers it, while the phone reads nothing until the
    // end. The phone's list therefore holds the turn from the Task call through the request to the
    // result, which the order check needs.
    void subAgentAsksWithItsId()
    {
        Devices d = _devices();
        QVERIFY(d.phone);
        _input(*d.phone, d.sid, QStringLiteral("#subagent"));
        const auto request = d.laptop->waitForType(QStringLiteral("permission_request"));
        QVERIFY(request);
        QCOMPARE(json::string(*request, "agentId"), std::optional<QString>(QStringLiteral("researcher-1")));
        QCOMPARE(json::string(*request, "toolName"), std::optional<QString>(QStringLiteral("WebFetch")));
        d.laptop->send(Json { { "type", "permission_response" }, { "sessionId", toStd(d.sid) }, { "requestId", (*request)["requestId"] },
            { "decision", "allow" } });
        const QList<Json> events = d.phone->collectAnswer(d.sid);
        const auto task = _resultOf(events, "Task");
        QVERIFY(task);
        QCOMPARE(json::boolean(*task, "isError"), std::optional<bool>(false));
        // The Task call was announced before the sub-agent asked.
        const auto call = std::find_if(events.begin(), events.end(), [](const Json& e) { return isType(e, "tool_call"); });
        const auto ask = std::find_if(events.begin(), events.end(), [](const Json& e) { return isType(e, "permission_request"); });
        // Both iterators must be compared with end() first. Without a request, ask would equal
        // end(), and call < ask would hold although nobody had asked.
        QVERIFY(call != events.end() && ask != events.end() && call < ask);
    }

    // Answers are keyed by the full question text, and several choices for one question are joined
    // by a comma, as in "Food,Hiking".
    void questionsAreAnsweredOrSkipped_data()
    {
        QTest::addColumn<Json>("answers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("answered") << Json { { "Which city should the trip go to?", "Kyoto" }, { "What do you enjoy?", "Food,Hiking" },
            { "Anything else I should know?", "vegetarian" } }
                                  << QStringList { "Kyoto", "Food,Hiking", "vegetarian" };
        // Json::object() sends {}, an answer without entries, where a default Json would send
        // null. The reply then has to mention "skipped".
        QTest::newRow("skipped") << Json::object() << QStringList { "skipped" };
    }

    // The question appears on the laptop, the phone is turned away while it is open, and the
    // laptop's answers then show up in the text streamed to the phone.
    void questionsAreAnsweredOrSkipped()
    {
        QFETCH(Json, answers);
        QFETCH(QStringList, expected);
        Devices d = _devices();
        QVERIFY(d.phone);
        _input(*d.phone, d.sid, QStringLiteral("#question"));
        const auto request = d.laptop->waitForType(QStringLiteral("question_request"));
        QVERIFY(request);
        // A reference into request, which has to stay alive as long as questions is used. The
        // three entries cover one choice, several choices and free text without options.
        const Json& questions = (*request)["questions"];
        QCOMPARE(questions.size(), size_t(3));
        QCOMPARE(json::boolean(questions[0], "multiSelect"), std::optional<bool>(false));
        QVERIFY(questions[0]["options"].size() >= 2);
        QVERIFY(json::string(questions[0]["options"][0], "label").has_value());
        QCOMPARE(json::boolean(questions[1], "multiSelect"), std::optional<bool>(true));
        QVERIFY(!questions[2].contains("options"));

        // While it waits, the conversation takes no other input.
        _input(*d.phone, d.sid, QStringLiteral("are you there?"));
        // Only the sender's new input is refused. The open question survives it, as the answer
        // below still completes the turn.
        const auto busy = d.phone->waitForType(QStringLiteral("error"));
        QVERIFY(busy);
        QCOMPARE(json::string(*busy, "code"), std::optional<QString>(QStringLiteral("session_busy")));

        d.laptop->send(Json { { "type", "question_response" }, { "sessionId", toStd(d.sid) }, { "requestId", (*request)["requestId"] },
            { "answers", answers } });
        const QList<Json> events = d.phone->collectAnswer(d.sid);
        QCOMPARE(typeOf(events.last()), QStringLiteral("message_stop"));
        const QString text = streamedText(events);
        // Each part is looked for separately, so the wording around the answers may change.
        for (const QString& part : expected)
            QVERIFY2(text.contains(part), qPrintable(part));
    }

    // The turn that sets the reminder ends on its own; the reminder arrives later as a separate
    // event on both sockets and is also kept in the transcript.
    void reminderReachesEveryDevice()
    {
        Devices d = _devices();
        QVERIFY(d.phone);
        // Taken before the prompt is sent, so the one-second delay lies wholly inside the measured
        // time and the check for at least 1000 ms cannot fail through a slow start.
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(typeOf(d.phone->ask(d.sid, QStringLiteral("#remind 1 stretch your legs")).last()), QStringLiteral("message_stop"));
        for (KernelSocket* socket : { d.phone.get(), d.laptop.get() }) {
            const auto done = socket->waitForType(QStringLiteral("scheduled_task_completed"), 5000);
            QVERIFY(done);
            QCOMPARE(json::string(*done, "status"), std::optional<QString>(QStringLiteral("ok")));
            QCOMPARE(json::string(*done, "description"), std::optional<QString>(QStringLiteral("stretch your legs")));
            QCOMPARE(json::string(*done, "sessionId"), std::optional<QString>(d.sid));
            QVERIFY(json::string(*done, "taskId").has_value());
            QVERIFY(json::string(*done, "replyText").value_or(QString()).contains(QLatin1String("stretch your legs")));
        }
        QVERIFY(QDateTime::currentMSecsSinceEpoch() - asked >= 1000);
        // Copied into a Json of its own, because the response it comes from is gone at the end of
        // the statement.
        const Json entries = _http.get(QStringLiteral("/v1/sessions/%1/transcript").arg(d.sid), d.account.accessToken).body["entries"];
        QCOMPARE(json::string(entries.back(), "type"), std::optional<QString>(QStringLiteral("assistant")));
        QVERIFY(json::string(entries.back()["message"], "content").value_or(QString()).contains(QLatin1String("stretch your legs")));
    }

    // Removes what a waiting answer belongs to, first the conversation and then the whole account,
    // and checks that the wait ends both times.
    void waitingAnswersEndWithTheirConversationOrAccount()
    {
        Devices d = _devices();
        QVERIFY(d.phone);
        _input(*d.phone, d.sid, QStringLiteral("#question"));
        QVERIFY(d.phone->waitForType(QStringLiteral("question_request")));
        QCOMPARE(_http.del(QStringLiteral("/v1/sessions/") + d.sid, d.account.accessToken).status, 200);
        const auto stop = d.phone->waitForType(QStringLiteral("message_stop"));
        QVERIFY(stop);
        QCOMPARE(json::string(*stop, "stopReason"), std::optional<QString>(QStringLiteral("cancelled")));

        // An administrator removes a user whose answer is waiting: the user's sockets close, the kernel carries on.
        const Json slug { { "tenant_slug", toStd(_tenantSlugOf(d.account)) } };
        // Joins the tenant of d.account, whose administrator role is what permits the DELETE
        // below.
        const TestAccount member = signUp(_http, uniqueEmail(), QStringLiteral("correct horse"), slug);
        KernelSocket socket(_kernel.wsUrl());
        QVERIFY(socket.open() && socket.authenticate(member.accessToken));
        const QString sid = newSessionId();
        _input(socket, sid, QStringLiteral("#permission"));
        QVERIFY(socket.waitForType(QStringLiteral("permission_request")));
        QCOMPARE(_http.del(QStringLiteral("/v1/admin/identities/") + member.id, d.account.accessToken).status, 200);
        QVERIFY(socket.waitForDisconnected());
        // Asks in a new conversation, since d.sid was deleted above.
        QCOMPARE(typeOf(d.phone->ask(newSessionId(), QStringLiteral("still fine?")).last()), QStringLiteral("message_stop"));
    }

    void cleanupTestCase() { QVERIFY(_kernel.stop()); }

private:
    // Asks the kernel for the slug, since _devices does not keep it. It stands outside the private
    // slots because Qt Test would take a slot for a test.
    QString _tenantSlugOf(const TestAccount& account)
    {
        return json::string(_http.get(QStringLiteral("/v1/auth/me"), account.accessToken).body, "tenant_slug").value_or(QString());
    }
};

// Needs only a QCoreApplication and no display. The .moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestKernelAgentInteractive)
#include "tst_kernel_agent_interactive.moc"
