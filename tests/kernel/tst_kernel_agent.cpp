// The demo agent over a real socket: each scenario's event order, the transcript matching
// what was streamed, token accounting, cancel, edit and image input.
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"
#include "transcript_check.h"

#include <QtTest>

// Runs a kernel process and talks to it over HTTP and a web socket as a signed-up client would.
// initTestCase starts the shared kernel, account and socket, and the tests on them stay apart by
// using a new session id for each conversation. A test that needs other start options or untouched
// token counts builds its own kernel or account. The usual path is to send a message, collect the
// streamed events up to the closing one, then fetch the stored transcript and compare the two.
// cleanupTestCase closes the socket before it stops the kernel.
class TestKernelAgent : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    KernelHttp _http;
    TestAccount _me;
    // Held by pointer because the socket needs the kernel's address, which is known once
    // initTestCase has started the process.
    std::unique_ptr<KernelSocket> _socket;

    // Reads the stored side of a session over HTTP, apart from the socket that streamed it. The
    // limit of 200 leaves ample room for these short sessions, so a test may treat the result as
    // the whole transcript, with the user's first message at index 0.
    Json _entries(const QString& sid)
    {
        return _http.get(QStringLiteral("/v1/sessions/%1/transcript?limit=200").arg(sid), _me.accessToken).body["entries"];
    }

private slots:
    void initTestCase()
    {
        // A pace of 0 lets answers arrive without waiting between pieces. If this or a later check
        // here fails, Qt Test skips the test functions, so they can rely on a signed-in socket.
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
        _me = signUp(_http, uniqueEmail());
        _socket = std::make_unique<KernelSocket>(_kernel.wsUrl());
        QVERIFY(_socket->open());
        QVERIFY(_socket->authenticate(_me.accessToken));
    }

    void scenarioEventsAndTranscript_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("types");
        // The expected lists name a run of deltas once, however many pieces it was cut into. Tool
        // events are written out one by one, so two calls in a row stay visible as call, result,
        // call, result.
        const QStringList answer { "thinking_delta", "content_delta", "message_stop" };
        const QStringList tool { "tool_call", "tool_result" };
        QTest::newRow("default") << "What is the weather like?" << answer;
        QTest::newRow("markdown") << "#markdown please" << answer;
        QTest::newRow("long") << "#long 4" << answer;
        // Five call and result pairs between two runs of content: 2 + 5 * 2 + 2 = 14 types.
        // scenarioContents checks the names of the same five tools.
        QTest::newRow("tools") << "#tools"
                               << QStringList { "thinking_delta", "content_delta" } + tool + tool + tool + tool + tool
                + QStringList { "content_delta", "message_stop" };
        QTest::newRow("todo") << "#todo"
                              << QStringList { "thinking_delta", "todo_update", "content_delta", "todo_update" } + tool
                + QStringList { "todo_update" } + tool + QStringList { "todo_update" } + tool
                + QStringList { "todo_update", "content_delta", "message_stop" };
        QTest::newRow("verify") << "#verify"
                                << QStringList { "thinking_delta", "content_delta", "verify_delta", "verify_verdict", "message_stop" };
        // The first verdict leads to answer_replace, after which content and verification run a
        // second time. This is the row in which expectedTranscript has to drop an answer that was
        // already streamed.
        QTest::newRow("revise") << "#revise"
                                << QStringList { "thinking_delta", "content_delta", "verify_delta", "verify_verdict", "answer_replace",
                                       "content_delta", "verify_delta", "verify_verdict", "message_stop" };
        QTest::newRow("chart") << "#chart" << QStringList { "thinking_delta", "content_delta" } + tool + QStringList { "content_delta", "message_stop" };
        QTest::newRow("app") << "#app" << QStringList { "thinking_delta", "content_delta" } + tool + QStringList { "content_delta", "message_stop" };
        // The stream ends with the error itself; no message_stop follows it.
        QTest::newRow("error") << "#error" << QStringList { "thinking_delta", "content_delta", "error" };
        QTest::newRow("remind") << "#remind 600 water the plants" << QStringList { "content_delta", "message_stop" };
    }

    void scenarioEventsAndTranscript()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, types);
        const QString sid = newSessionId();
        const QList<Json> events = _socket->ask(sid, message);
        // Checked first because the later steps read events.last(), which needs a list that isn't
        // empty. A match with the non-empty expected list guarantees that.
        QCOMPARE(collapsedTypes(events), types);

        for (const Json& e : events) {
            // One socket carries many sessions, so a client can sort events only by this id; it
            // must be on each event, not just on the first.
            QCOMPARE(json::string(e, "sessionId"), std::optional<QString>(sid));
            // Streamed in small pieces.
            if (const auto delta = json::string(e, "delta"))
                QVERIFY2(delta->size() <= 8 && !delta->isEmpty(), qPrintable(*delta));
        }
        // The error row ends in another type and carries no stop reason or token counts, so these
        // checks apply to answers that ran to their end.
        if (isType(events.last(), "message_stop")) {
            QCOMPARE(json::string(events.last(), "stopReason"), std::optional<QString>(QStringLiteral("end_turn")));
            QVERIFY(json::integer(events.last(), "promptTokens").value_or(0) > 0);
            QVERIFY(json::integer(events.last(), "completionTokens").value_or(0) > 0);
        }

        // The transcript holds the user's message and exactly what was streamed.
        const Json entries = _entries(sid);
        // Must come before entries.begin() + 1 below, which is valid only when there is at least
        // one entry.
        QVERIFY(entries.size() >= 1);
        QCOMPARE(json::string(entries[0], "type"), std::optional<QString>(QStringLiteral("user")));
        QCOMPARE(json::string(entries[0]["message"], "content"), std::optional<QString>(message));
        // The user's message is left out because expectedTranscript is built from the events, and
        // the kernel doesn't stream that message back.
        const QList<ExpectedEntry> stored = storedTranscript(Json(entries.begin() + 1, entries.end()));
        const QList<ExpectedEntry> expected = expectedTranscript(events);
        QVERIFY2(stored == expected, qPrintable(QStringLiteral("stored: %1\nstreamed: %2").arg(describe(stored), describe(expected))));
    }

    void scenarioContents()
    {
        // The pieces are joined before the search because a marker can span several of them: "$E =
        // mc^2$" has 10 characters, while a delta holds at most 8.
        QString text = streamedText(_socket->ask(newSessionId(), QStringLiteral("#markdown")));
        for (const char* part : { "# ", "| Planet", "```cpp", "$E = mc^2$", "\\(a^2", "$$\n\\sum", "\\[\n", "\n\\int_{-\\infty}", "](https://example.com", "- [x]" })
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);

        const QList<Json> tools = _socket->ask(newSessionId(), QStringLiteral("#tools"));
        QStringList names;
        int errored = 0;
        for (const Json& e : tools) {
            if (isType(e, "tool_call"))
                names << *json::string(e, "toolName");
            if (isType(e, "tool_result")) {
                QVERIFY(!json::string(e, "description").value_or(QString()).isEmpty());
                // A result without the flag counts as a success, so the sum is the number of
                // results marked as failed.
                errored += json::boolean(e, "isError").value_or(false) ? 1 : 0;
            }
        }
        QCOMPARE(names, (QStringList { "web_search", "Read", "Read", "Grep", "Bash" }));
        // Exactly one of the five results must be a failure, which keeps the path for failed tools
        // covered alongside the four that succeed.
        QCOMPARE(errored, 1);

        for (const auto& [keyword, kind] : { std::pair { "#chart", "echarts_spec" }, std::pair { "#app", "visual_package" } }) {
            const QList<Json> events = _socket->ask(newSessionId(), QString::fromLatin1(keyword));
            const auto result = std::find_if(events.begin(), events.end(), [](const Json& e) { return isType(e, "tool_result"); });
            QVERIFY(result != events.end());
            // The package travels as a string that itself holds JSON, so it needs a second parse.
            // With exceptions turned off, a missing or malformed package gives a discarded value
            // and the checks below report it, instead of an exception ending the test.
            const Json pkg = Json::parse(json::string(*result, "visualPackage").value_or(QString()).toStdString(), nullptr, false);
            QCOMPARE(json::string(pkg, "kind"), std::optional<QString>(QString::fromLatin1(kind)));
            QCOMPARE(json::integer(pkg, "runtimeVersion"), std::optional<qint64>(1));
            // The content must also hold the fence that marks where the package belongs in the
            // text; the tool result alone isn't enough.
            QVERIFY(streamedText(events).contains(QStringLiteral("```visualpackage\n")));
        }

        const QList<Json> revise = _socket->ask(newSessionId(), QStringLiteral("#revise"));
        QList<Json> verdicts;
        std::copy_if(revise.begin(), revise.end(), std::back_inserter(verdicts), [](const Json& e) { return isType(e, "verify_verdict"); });
        // Guards the two indexed reads below. The order matters too: the first verdict asks for a
        // revision and names a deficiency, the second passes.
        QCOMPARE(verdicts.size(), 2);
        QCOMPARE(json::string(verdicts[0], "action"), std::optional<QString>(QStringLiteral("revise")));
        QVERIFY(!json::string(verdicts[0], "deficiency").value_or(QString()).isEmpty());
        QCOMPARE(json::string(verdicts[1], "action"), std::optional<QString>(QStringLiteral("pass")));

        text = streamedText(_socket->ask(newSessionId(), QStringLiteral("#long 6")));
        // The number in the message is a size in KiB, measured in UTF-8 bytes: for 6 the limit is
        // 6 * 1024 = 6144, and the text must come close to it with more than 6000.
        QVERIFY2(text.toUtf8().size() > 6000 && text.toUtf8().size() <= 6 * 1024, qPrintable(QString::number(text.size())));

        // After an error nothing more comes for that answer.
        const QString sid = newSessionId();
        const QList<Json> failed = _socket->ask(sid, QStringLiteral("#error"));
        QVERIFY(!failed.isEmpty());
        QVERIFY(!json::string(failed.last(), "code").value_or(QString()).isEmpty());
        QVERIFY(_socket->staysQuiet([](const Json& e) { return isType(e, "message_stop"); }, 200));
    }

    void tokensFeedTheUsageBuckets()
    {
        // The totals are compared exactly, so the account must have no earlier usage; the shared
        // one has already paid for the other tests' answers.
        TestAccount fresh = signUp(_http, uniqueEmail());
        KernelSocket socket(_kernel.wsUrl());
        QVERIFY(socket.open() && socket.authenticate(fresh.accessToken));
        qint64 total = 0;
        for (const char* message : { "hello", "#markdown" }) {
            const QList<Json> events = socket.ask(newSessionId(), QString::fromLatin1(message));
            // Prompt and completion tokens both count. If the two answers reported 10 + 20 and 15
            // + 30, both buckets would have to show 75.
            total += json::integer(events.last(), "promptTokens").value_or(0) + json::integer(events.last(), "completionTokens").value_or(0);
        }
        const HttpResult usage = _http.get(QStringLiteral("/v1/me/usage"), fresh.accessToken);
        QCOMPARE(json::integer(usage.body["day"], "used"), std::optional<qint64>(total));
        // All usage of a new account falls into the current day and month, so both buckets must
        // hold the same total.
        QCOMPARE(json::integer(usage.body["month"], "used"), std::optional<qint64>(total));
    }

    void quotaStopsNewAnswers()
    {
        KernelProcess kernel;
        // The limit of 50 is small enough for one #markdown answer to use it up. It needs a
        // separate kernel, since the shared one has to go on answering the other tests.
        QVERIFY2(kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--day-token-limit"), QStringLiteral("50") }),
            qPrintable(kernel.error()));
        KernelHttp http(kernel.url());
        const TestAccount me = signUp(http, uniqueEmail());
        KernelSocket socket(kernel.wsUrl());
        QVERIFY(socket.open() && socket.authenticate(me.accessToken));
        // The answer that crosses the limit still runs to its end. The quota stops the next
        // message, which is why the used count checked below may be higher than 50.
        QCOMPARE(typeOf(socket.ask(newSessionId(), QStringLiteral("#markdown")).last()), QStringLiteral("message_stop"));

        const QString sid = newSessionId();
        const QList<Json> refused = socket.ask(sid, QStringLiteral("one more"));
        // The refusal is a single error event, with no thinking or content before it.
        QCOMPARE(refused.size(), 1);
        const Json& error = refused.first();
        QCOMPARE(json::string(error, "code"), std::optional<QString>(QStringLiteral("quota_exceeded")));
        QCOMPARE(json::string(error, "kind"), std::optional<QString>(QStringLiteral("day")));
        QCOMPARE(json::integer(error, "limit"), std::optional<qint64>(50));
        QVERIFY(json::integer(error, "used").value_or(0) >= 50);
        QVERIFY(json::integer(error, "retryAfterMs").value_or(0) > 0);
        const HttpResult usage = http.get(QStringLiteral("/v1/me/usage"), me.accessToken);
        // The socket event and the usage reply spell the field differently, resetAt and reset_at,
        // but must give the same moment in the same text form.
        QCOMPARE(json::string(error, "resetAt"), json::string(usage.body["day"], "reset_at"));
        // Nothing was stored for the refused message.
        QCOMPARE(http.get(QStringLiteral("/v1/sessions/") + sid, me.accessToken).status, 404);
        QVERIFY(kernel.stop());
    }

    void cancelWhileWaiting()
    {
        const QString sid = newSessionId();
        // Sent by hand rather than through ask(), because this answer stops halfway to wait for a
        // reply and the test has to act while it waits.
        _socket->send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "#question" }, { "messageId", toStd(newSessionId()) } });
        const auto request = _socket->waitForType(QStringLiteral("question_request"));
        QVERIFY(request);
        // The cancel arrives while the question is open. It must end the answer with a normal
        // message_stop and not leave it waiting for a reply.
        _socket->send(Json { { "type", "cancel" }, { "sessionId", toStd(sid) } });
        const auto stop = _socket->waitForType(QStringLiteral("message_stop"));
        QVERIFY(stop);
        QCOMPARE(json::string(*stop, "stopReason"), std::optional<QString>(QStringLiteral("cancelled")));
        // The partial answer is kept, marked as cancelled; the question can no longer be answered.
        const Json entries = _entries(sid);
        QCOMPARE(json::string(entries.back(), "type"), std::optional<QString>(QStringLiteral("assistant")));
        QCOMPARE(json::string(entries.back()["message"], "stopReason"), std::optional<QString>(QStringLiteral("cancelled")));
        // Uses the request id from before the cancel, so the error shows that the cancel also
        // dropped the pending question.
        _socket->send(Json { { "type", "question_response" }, { "sessionId", toStd(sid) }, { "requestId", (*request)["requestId"] },
            { "answers", Json::object() } });
        const auto late = _socket->waitForType(QStringLiteral("error"));
        QVERIFY(late);
        QCOMPARE(json::string(*late, "code"), std::optional<QString>(QStringLiteral("unknown_request")));
    }

    void cancelWhileStreaming()
    {
        KernelProcess paced;
        // The pace of 20 keeps the answer running long enough to be cancelled midway; at the
        // shared kernel's pace of 0 it could be finished before the cancel arrives.
        QVERIFY2(paced.start({ QStringLiteral("--pace-ms"), QStringLiteral("20") }), qPrintable(paced.error()));
        KernelHttp http(paced.url());
        const TestAccount me = signUp(http, uniqueEmail());
        KernelSocket socket(paced.wsUrl());
        QVERIFY(socket.open() && socket.authenticate(me.accessToken));
        const QString sid = newSessionId();
        socket.send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "#long 64" }, { "messageId", toStd(newSessionId()) } });
        // Waiting for five pieces makes sure that content has been streamed before the cancel, so
        // there is a partial answer to keep.
        for (int i = 0; i < 5; ++i)
            QVERIFY(socket.waitForType(QStringLiteral("content_delta")));
        socket.send(Json { { "type", "cancel" }, { "sessionId", toStd(sid) } });
        const QList<Json> rest = socket.collectAnswer(sid, 3000);
        QVERIFY(!rest.isEmpty());
        QCOMPARE(json::string(rest.last(), "stopReason"), std::optional<QString>(QStringLiteral("cancelled")));

        // The five deltas waited for above belong to the answer as well, so it is rebuilt from the
        // socket's full event list, filtered by session, and not from what was collected after the
        // cancel.
        const QList<Json>& all = socket.events();
        QList<Json> answer;
        std::copy_if(all.begin(), all.end(), std::back_inserter(answer), [&](const Json& e) { return e.value("sessionId", "") == sid.toStdString(); });
        const QString streamed = streamedText(answer);
        // The whole answer would be about 64 KiB. Staying under half of that, 32768 code units,
        // shows that the cancel really cut it short.
        QVERIFY(streamed.size() < 64 * 1024 / 2);
        const Json entries = http.get(QStringLiteral("/v1/sessions/%1/transcript").arg(sid), me.accessToken).body["entries"];
        // The stored text must equal the streamed text to the last piece: nothing sent may be
        // lost, and nothing may be stored that the client didn't get.
        QCOMPARE(json::string(entries.back()["message"], "content"), std::optional<QString>(streamed));
        QVERIFY(paced.stop());
    }

    void editReplacesTheMessageAndWhatFollowed()
    {
        const QString sid = newSessionId();
        const QString firstId = newSessionId();
        // Sent by hand so that the test chooses the message id, which the edit below needs as its
        // target.
        _socket->send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "first question" }, { "messageId", toStd(firstId) } });
        _socket->collectAnswer(sid);
        _socket->ask(sid, QStringLiteral("second question"));
        Json entries = _entries(sid);
        // Two turns of three entries each: the user's message, the thinking and the answer.
        QCOMPARE(entries.size(), size_t(6));
        // The client's message id became the entry's id.
        QCOMPARE(json::string(entries[0], "uuid"), std::optional<QString>(firstId));

        const QString newId = newSessionId();
        // Editing the first message removes both turns and starts a new answer to the new text.
        // The entry takes newId, so the old id stops being valid.
        _socket->send(Json { { "type", "edit_user_message" }, { "sessionId", toStd(sid) }, { "targetId", toStd(firstId) },
            { "newId", toStd(newId) }, { "newText", "#verify" } });
        const QList<Json> events = _socket->collectAnswer(sid);
        QCOMPARE(collapsedTypes(events), (QStringList { "thinking_delta", "content_delta", "verify_delta", "verify_verdict", "message_stop" }));

        entries = _entries(sid);
        QCOMPARE(json::string(entries[0], "uuid"), std::optional<QString>(newId));
        QCOMPARE(json::string(entries[0]["message"], "content"), std::optional<QString>(QStringLiteral("#verify")));
        // The entries after the user's message must match the new answer's events alone, so a
        // leftover from either old turn would show up as an extra entry.
        QCOMPARE(storedTranscript(Json(entries.begin() + 1, entries.end())), expectedTranscript(events));
        // Both old prompts contain this word and the new one doesn't, so finding it would mean
        // that a replaced message survived.
        for (const Json& e : entries)
            QVERIFY(!json::string(e["message"], "content").value_or(QString()).contains(QLatin1String("question")));
        const HttpResult detail = _http.get(QStringLiteral("/v1/sessions/") + sid, _me.accessToken);
        // The count covers every transcript entry, thinking included, not just the user's
        // messages, and both summary fields must follow the edit.
        QCOMPARE(json::integer(detail.body, "messageCount"), std::optional<qint64>(qint64(entries.size())));
        QCOMPARE(json::string(detail.body, "firstPrompt"), std::optional<QString>(QStringLiteral("#verify")));

        // The old id is gone, so editing it again fails.
        _socket->send(Json { { "type", "edit_user_message" }, { "sessionId", toStd(sid) }, { "targetId", toStd(firstId) },
            { "newId", toStd(newSessionId()) }, { "newText", "again" } });
        const auto error = _socket->waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("message_not_found")));
    }

    void imageInputIsStored()
    {
        const QString sid = newSessionId();
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000");
        // The text is empty on purpose: an attachment alone is enough for a valid message.
        _socket->send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "" }, { "messageId", toStd(newSessionId()) },
            { "attachments", Json::array({ Json { { "mime", "image/png" }, { "dataBase64", png.toBase64().toStdString() } } }) } });
        const QList<Json> events = _socket->collectAnswer(sid);
        QCOMPARE(typeOf(events.last()), QStringLiteral("message_stop"));
        // The answer names the image type, which shows that the attachment reached the agent and
        // wasn't merely stored.
        QVERIFY(streamedText(events).contains(QLatin1String("image/png")));
        const Json user = _entries(sid)[0];
        QCOMPARE(json::string(user["message"]["attachments"][0], "mime"), std::optional<QString>(QStringLiteral("image/png")));
        QCOMPARE(json::string(user["message"]["attachments"][0], "dataBase64"), std::optional<QString>(QString::fromLatin1(png.toBase64())));
    }

    // Answers cut every N UTF-16 code units: halves of a character travel as lone
    // escapes in consecutive frames, and joined they are what the transcript holds.
    void piecesOfCodeUnitsJoinToTheStoredText_data()
    {
        // The number of units is a start option of the kernel, while the locale travels with the
        // message. At 1 every surrogate pair is split; at 3 a pair is split when it begins on the
        // last unit of a piece, at offset 2, 5 and so on.
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("locale");
        QTest::newRow("one unit, English") << 1 << "en";
        QTest::newRow("three units, Chinese") << 3 << "zh";
    }
    void piecesOfCodeUnitsJoinToTheStoredText()
    {
        QFETCH(int, units);
        QFETCH(QString, locale);
        KernelProcess kernel;
        QVERIFY2(kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0"), QStringLiteral("--fault-utf16-pieces"),
                     QString::number(units) }),
            qPrintable(kernel.error()));
        KernelHttp http;
        http.setBase(kernel.url());
        const TestAccount me = signUp(http, uniqueEmail());
        KernelSocket socket(kernel.wsUrl());
        QVERIFY(socket.open());
        QVERIFY(socket.authenticate(me.accessToken));
        const QString sid = newSessionId();
        socket.send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "Hello there" },
            { "locale", toStd(locale) }, { "messageId", toStd(newSessionId()) } });
        const QList<Json> events = socket.collectAnswer(sid);
        QCOMPARE(typeOf(events.last()), QStringLiteral("message_stop"));

        for (const Json& e : events) {
            // Kept in a named variable because constData() points into it, and that pointer is
            // used in the calls below.
            const QByteArray type = typeOf(e).toLatin1();
            if (!type.endsWith("_delta"))
                continue;
            // Passing the event's own type lets one check cover thinking as well as content. The
            // size is in UTF-16 code units, so with 1 unit half a character is a valid piece.
            const QString piece = streamedText({ e }, type.constData());
            QVERIFY2(!piece.isEmpty() && piece.size() <= units, type.constData());
        }
        const QRegularExpression loneHigh(QStringLiteral(R"(\\ud[89ab][0-9a-f]{2}(?!\\ud[c-f]))"), QRegularExpression::CaseInsensitiveOption);
        // Searches the raw frames, since the escapes can't be seen any more once the JSON is
        // parsed.
        const qsizetype cut = std::count_if(socket.rawFrames().begin(), socket.rawFrames().end(),
            [&](const QString& frame) { return frame.contains(loneHigh); });
        // Without a cut character the comparisons below would pass without testing the joining of
        // halves.
        QVERIFY2(cut > 0, "no character was cut in two");

        const QString answer = streamedText(events);
        // These characters lie outside the 16-bit range and need two code units each; the flag and
        // the thumb with its skin tone need four. They come out right only if the halves are
        // joined in order.
        QVERIFY2(answer.contains(QString::fromUtf8("😀🎉👍🏽🚀🧪")) && answer.contains(QString::fromUtf8("🇨🇳")), qPrintable(answer));
        const Json entries = http.get(QStringLiteral("/v1/sessions/%1/transcript?limit=200").arg(sid), me.accessToken).body["entries"];
        const QList<ExpectedEntry> stored = storedTranscript(Json(entries.begin() + 1, entries.end()));
        const QList<ExpectedEntry> expected = expectedTranscript(events);
        QVERIFY2(stored == expected, qPrintable(QStringLiteral("stored: %1\nstreamed: %2").arg(describe(stored), describe(expected))));
        QVERIFY(kernel.stop());
    }

    void cleanupTestCase()
    {
        // The client side closes first, so the kernel isn't stopped under an open connection, and
        // stop() can then be checked on its own.
        _socket.reset();
        QVERIFY(_kernel.stop());
    }
};

// The tests need an event loop for the process and sockets but no display, so a core application
// is enough.
QTEST_GUILESS_MAIN(TestKernelAgent)
#include "tst_kernel_agent.moc"
