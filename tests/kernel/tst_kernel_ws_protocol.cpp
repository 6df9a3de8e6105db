// The socket handshake, malformed frames, conversations over the socket and tenant events,
// against the real kernel.
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"

#include <QThread>
#include <QtTest>

// Exercises the socket protocol against one kernel that initTestCase starts and cleanupTestCase
// stops, with HTTP used alongside to sign up and to check what the kernel stored. Since the tests
// share that process, each signs up accounts of its own under a unique address, which keeps their
// conversation lists and tenant events apart. Tests that need a signed-in socket take it from
// _connect, while those about the handshake open one and send the auth frame themselves. Only the
// token expiry test starts a second kernel, because it needs a different token lifetime.
class TestKernelWsProtocol : public QObject {
    Q_OBJECT

    KernelProcess _kernel;
    // Has no address until initTestCase has started the kernel and set it.
    KernelHttp _http;

    // Gives the caller an open, authenticated socket to own, or null if either step failed, so the
    // result has to be checked before use.
    std::unique_ptr<KernelSocket> _connect(const TestAccount& account)
    {
        auto socket = std::make_unique<KernelSocket>(_kernel.wsUrl());
        if (!socket->open() || !socket->authenticate(account.accessToken))
            return nullptr;
        return socket;
    }

    // Returns the ids in the order of the listing. The QtTest macros leave a function with a plain
    // return, which cannot be used where a list must be returned, so a failed request is only
    // logged here.
    QStringList _listedIds(const TestAccount& account)
    {
        QStringList ids;
        const HttpResult r = _http.get(QStringLiteral("/v1/sessions"), account.accessToken);
        if (r.status != 200)
            qWarning() << "listing failed" << r.status << r.transportError << r.raw;
        // An item without an id adds an empty string, so it shows up in the caller's comparison
        // instead of being dropped.
        for (const Json& item : r.body["items"])
            ids << json::string(item, "sessionId").value_or(QString());
        return ids;
    }

private slots:
    void initTestCase()
    {
        // When initTestCase fails, QtTest runs none of the tests, so they need not check the
        // kernel again.
        QVERIFY2(_kernel.start({ QStringLiteral("--pace-ms"), QStringLiteral("0") }), qPrintable(_kernel.error()));
        _http.setBase(_kernel.url());
    }

    void authAcknowledgesAndReportsToolServers()
    {
        const TestAccount me = signUp(_http, uniqueEmail());
        KernelSocket socket(_kernel.wsUrl());
        QVERIFY(socket.open());
        // The auth frame is sent by hand because the test needs the fields of the acknowledgement
        // and not just a yes or no.
        socket.send(Json { { "type", "auth" }, { "token", toStd(me.accessToken) } });
        const auto ack = socket.waitForType(QStringLiteral("auth_ack"));
        QVERIFY(ack);
        QCOMPARE(json::string(*ack, "tenantId"), std::optional<QString>(me.tenantId));
        QCOMPARE(json::string(*ack, "principal"), std::optional<QString>(me.id));
        QStringList servers;
        // Two tool servers are expected, each reporting once. Their names must differ, so one
        // server reporting twice would fail.
        for (int i = 0; i < 2; ++i) {
            const auto status = socket.waitForType(QStringLiteral("mcp_status"));
            QVERIFY(status);
            QVERIFY(json::string(*status, "sessionId").has_value());
            QCOMPARE(json::string(*status, "status"), std::optional<QString>(QStringLiteral("connected")));
            servers << *json::string(*status, "server");
        }
        QCOMPARE(servers.size(), 2);
        QVERIFY(servers[0] != servers[1]);
    }

    void badTokensAreRefusedAndTheSocketMayRetry_data()
    {
        // The frames are kept as Json so that a token can be wrong in its type, or absent, as well
        // as wrong in its value.
        QTest::addColumn<Json>("frame");
        QTest::newRow("garbage token") << Json { { "type", "auth" }, { "token", "a.b.c" } };
        QTest::newRow("no token") << Json { { "type", "auth" } };
        QTest::newRow("numeric token") << Json { { "type", "auth" }, { "token", 42 } };
    }

    void badTokensAreRefusedAndTheSocketMayRetry()
    {
        QFETCH(Json, frame);
        const TestAccount me = signUp(_http, uniqueEmail());
        KernelSocket socket(_kernel.wsUrl());
        QVERIFY(socket.open());
        socket.send(frame);
        const auto error = socket.waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("invalid_token")));
        // A refused auth frame leaves the socket open, unlike the other frames sent before auth in
        // framesBeforeAuthCloseTheSocket. That is what lets the client try again on the same
        // connection.
        QVERIFY(socket.connected());
        QVERIFY(socket.authenticate(me.accessToken));
    }

    void expiredAndRevokedTokensAreInvalid()
    {
        // The token lifetime is a flag of the whole process. On the shared kernel a lifetime of 1
        // s would let the tokens of the other tests run out midway.
        KernelProcess shortLived;
        QVERIFY2(shortLived.start({ QStringLiteral("--access-ttl"), QStringLiteral("1") }), qPrintable(shortLived.error()));
        KernelHttp http(shortLived.url());
        const TestAccount me = signUp(http, uniqueEmail());
        // Waits 1.1 s beyond the lifetime of 1 s, which is enough even where times are counted in
        // whole seconds.
        QThread::msleep(2100);
        KernelSocket socket(shortLived.wsUrl());
        QVERIFY(socket.open());
        socket.send(Json { { "type", "auth" }, { "token", toStd(me.accessToken) } });
        const auto error = socket.waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("invalid_token")));

        // A signed-out token is refused the same way, and signing out closes that sign-in's sockets.
        const TestAccount other = signUp(_http, uniqueEmail());
        // This socket is signed in before the logout, to see it closed from the kernel's side; the
        // one opened afterwards tries the same token from the start.
        auto live = _connect(other);
        QVERIFY(live);
        QCOMPARE(_http.post(QStringLiteral("/v1/auth/logout"), Json::object(), other.accessToken).status, 200);
        QVERIFY(live->waitForDisconnected());
        KernelSocket again(_kernel.wsUrl());
        // Opening is checked apart from authenticating, so a kernel that no longer listens cannot
        // pass for a refused token.
        QVERIFY(again.open());
        QVERIFY(!again.authenticate(other.accessToken));
    }

    void framesBeforeAuthCloseTheSocket_data()
    {
        QTest::addColumn<QString>("frame");
        // This frame is well formed and would start a session after auth; here it merely comes too
        // early.
        QTest::newRow("start_session") << QStringLiteral(R"({"type":"start_session","sessionId":"0b7c7f5e-9d2a-4c1e-8f0a-1d2e3f4a5b6c"})");
        QTest::newRow("not JSON") << QStringLiteral("hello");
        QTest::newRow("no type") << QStringLiteral(R"({"token":"x"})");
    }

    void framesBeforeAuthCloseTheSocket()
    {
        QFETCH(QString, frame);
        KernelSocket socket(_kernel.wsUrl());
        QVERIFY(socket.open());
        socket.sendRaw(frame);
        // The error has to arrive although the kernel then closes the socket. Its code is not
        // compared.
        const auto error = socket.waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QVERIFY(socket.waitForDisconnected());
    }

    void malformedFramesGetAnErrorAndChangeNothing_data()
    {
        // Where a frame says SID, the test puts in the id of a session it has just started, so the
        // frame is refused for the fault its row names and not for its session.
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("code");
        QTest::newRow("not JSON") << "{nope" << "invalid_frame";
        QTest::newRow("array") << "[1,2]" << "invalid_frame";
        QTest::newRow("type a number") << R"({"type":7})" << "invalid_frame";
        // A sound frame of an unknown type has a code of its own, so a client can tell it from a
        // broken frame.
        QTest::newRow("unknown type") << R"({"type":"teleport"})" << "unknown_event";
        QTest::newRow("session not a UUID") << R"({"type":"start_session","sessionId":"../etc"})" << "invalid_frame";
        QTest::newRow("text a number") << R"({"type":"user_input","sessionId":"SID","text":5,"messageId":"m"})" << "invalid_frame";
        // The text has the right type but holds only blanks, which counts as no input.
        QTest::newRow("empty input") << R"({"type":"user_input","sessionId":"SID","text":"  ","messageId":"m"})" << "invalid_frame";
        // The text would do by itself; the attachment makes the whole frame invalid, so the
        // message is not taken without it.
        QTest::newRow("bad attachment") << R"({"type":"user_input","sessionId":"SID","text":"hi","attachments":[{"mime":"text/plain","dataBase64":"aGk="}]})"
                                        << "invalid_frame";
        QTest::newRow("bad decision") << R"({"type":"permission_response","sessionId":"SID","requestId":"r","decision":"maybe"})" << "invalid_frame";
        QTest::newRow("answers not texts") << R"({"type":"question_response","sessionId":"SID","requestId":"r","answers":{"q":1}})" << "invalid_frame";
        // Nothing is wrong with the form of this frame. No request with that id is waiting, hence
        // a different code from the bad decision above.
        QTest::newRow("unknown request") << R"({"type":"permission_response","sessionId":"SID","requestId":"r","decision":"allow"})" << "unknown_request";
    }

    void malformedFramesGetAnErrorAndChangeNothing()
    {
        QFETCH(QString, frame);
        QFETCH(QString, code);
        const TestAccount me = signUp(_http, uniqueEmail());
        auto socket = _connect(me);
        QVERIFY(socket);
        const QString sid = newSessionId();
        // Waiting for session_ready makes sure that the kernel knows the session before the faulty
        // frame refers to it.
        socket->send(Json { { "type", "start_session" }, { "sessionId", toStd(sid) } });
        QVERIFY(socket->waitForType(QStringLiteral("session_ready")));

        // replace changes a string in place, so it works on a copy of the row's frame. Rows
        // without SID go out unchanged.
        socket->sendRaw(QString(frame).replace(QStringLiteral("SID"), sid));
        const auto error = socket->waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(code));
        QVERIFY(!json::string(*error, "message").value_or(QString()).isEmpty());

        // The socket still works and nothing was stored.
        QVERIFY(socket->connected());
        // A session that was only started is not listed until its first message, so an id in this
        // list would mean that the refused frame had been stored.
        QVERIFY(_listedIds(me).isEmpty());
        const QList<Json> answer = socket->ask(sid, QStringLiteral("still here?"));
        QVERIFY(!answer.isEmpty());
        QCOMPARE(typeOf(answer.last()), QStringLiteral("message_stop"));
        // The same session id serves for the good message, and it is listed exactly once.
        QCOMPARE(_listedIds(me), QStringList { sid });
    }

    void conversationAppearsWithItsFirstMessage()
    {
        const TestAccount me = signUp(_http, uniqueEmail());
        // Both sockets belong to one account. The phone does all the talking and the laptop only
        // listens.
        auto phone = _connect(me);
        auto laptop = _connect(me);
        QVERIFY(phone && laptop);
        const QString sid = newSessionId();
        phone->send(Json { { "type", "start_session" }, { "sessionId", toStd(sid) } });
        const auto ready = phone->waitForType(QStringLiteral("session_ready"));
        QVERIFY(ready);
        QCOMPARE(json::string(*ready, "sessionId"), std::optional<QString>(sid));
        // Starting a session stores nothing that the list would show; the conversation appears
        // with the first message below.
        QVERIFY(_listedIds(me).isEmpty());

        const QList<Json> answer = phone->ask(sid, QStringLiteral("hello there"));
        QCOMPARE(typeOf(answer.last()), QStringLiteral("message_stop"));
        QCOMPARE(_listedIds(me), QStringList { sid });

        // The other device heard about the new conversation and each new entry.
        const auto insert = laptop->waitFor([&](const Json& e) {
            return isType(e, "tenant_event") && e.value("kind", "") == "session_changed" && e.value("op", "") == "INSERT";
        });
        QVERIFY(insert);
        QCOMPARE(json::string(*insert, "rowId"), std::optional<QString>(sid));
        QCOMPARE(json::string(*insert, "tenantId"), std::optional<QString>(me.tenantId));
        QStringList appended;
        // Collects events until a whole second passes without one, when the empty result ends the
        // loop. The test therefore spends that last second each time it gets here.
        while (const auto e = laptop->waitFor([](const Json& e) { return isType(e, "tenant_event") && e.value("kind", "") == "transcript_appended"; }, 1000)) {
            QCOMPARE(json::string(*e, "sessionId"), std::optional<QString>(sid));
            appended << *json::string(*e, "rowId");
        }
        QStringList stored;
        const HttpResult tr = _http.get(QStringLiteral("/v1/sessions/%1/transcript").arg(sid), me.accessToken);
        if (tr.status != 200)
            qWarning() << "transcript" << tr.status << tr.transportError << tr.raw.left(300);
        for (const Json& e : tr.body["entries"])
            stored << *json::string(e, "uuid");
        // Compares ids and order in one go: an entry announced twice, out of turn or not at all
        // would make the lists differ.
        QCOMPARE(appended, stored);
        // The laptop never followed the conversation, so it got no answer events.
        QVERIFY(laptop->staysQuiet([](const Json& e) { return isType(e, "content_delta"); }, 100));
    }

    void httpChangesReachEverySocket()
    {
        const TestAccount me = signUp(_http, uniqueEmail());
        const TestAccount stranger = signUp(_http, uniqueEmail());
        auto socket = _connect(me);
        auto other = _connect(stranger);
        QVERIFY(socket && other);
        const QString sid = newSessionId();
        // The message brings the conversation into being, since a started session alone is not
        // listed. The events of this first turn are then passed over, so that they are not taken
        // for the changes made below.
        socket->ask(sid, QStringLiteral("something to change"));
        socket->skipToEnd();

        // Waits for a change of the given kind to this very conversation; the row id rules out
        // events about another one.
        auto changed = [&](const char* op) {
            return socket->waitFor([&](const Json& e) {
                return isType(e, "tenant_event") && e.value("kind", "") == "session_changed" && e.value("op", "") == op
                    && e.value("rowId", "") == sid.toStdString();
            });
        };
        // Each change is awaited before the next is made. Pinning and renaming both report UPDATE,
        // so sending the two requests together would leave it unclear which event belongs to
        // which.
        QCOMPARE(_http.patch(QStringLiteral("/v1/sessions/") + sid, Json { { "pinned", true } }, me.accessToken).status, 200);
        QVERIFY(changed("UPDATE"));
        QCOMPARE(_http.patch(QStringLiteral("/v1/sessions/") + sid, Json { { "title", "Renamed" } }, me.accessToken).status, 200);
        QVERIFY(changed("UPDATE"));
        QCOMPARE(_http.del(QStringLiteral("/v1/sessions/") + sid, me.accessToken).status, 200);
        QVERIFY(changed("DELETE"));
        // Another identity hears nothing of it.
        QVERIFY(other->staysQuiet([](const Json& e) { return isType(e, "tenant_event"); }, 200));
        // A deleted conversation cannot be resumed.
        socket->send(Json { { "type", "resume_session" }, { "sessionId", toStd(sid) } });
        const auto error = socket->waitForType(QStringLiteral("error"));
        QVERIFY(error);
        // The code is the same as for a conversation that belongs to someone else, as
        // resumeReportsWhatCameAfter shows.
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("session_not_found")));
    }

    void resumeReportsWhatCameAfter()
    {
        const TestAccount me = signUp(_http, uniqueEmail());
        auto socket = _connect(me);
        QVERIFY(socket);
        const QString sid = newSessionId();
        socket->ask(sid, QStringLiteral("first"));
        // The entries are taken by value, because the HTTP result is a temporary that ends with
        // this statement.
        const Json entries = _http.get(QStringLiteral("/v1/sessions/%1/transcript").arg(sid), me.accessToken).body["entries"];
        // At least one entry must follow the first, or the count expected after it would be 0 and
        // prove little.
        QVERIFY(entries.size() >= 2);
        const QString firstUuid = *json::string(entries[0], "uuid");

        socket->send(Json { { "type", "resume_session" }, { "sessionId", toStd(sid) }, { "afterUuid", toStd(firstUuid) } });
        auto resumed = socket->waitForType(QStringLiteral("session_resumed"));
        QVERIFY(resumed);
        QCOMPARE(json::string(*resumed, "sessionId"), std::optional<QString>(sid));
        // Only what follows the given entry is counted, not the entry itself: with 2 stored
        // entries, resuming after the first reports 1.
        QCOMPARE(json::integer(*resumed, "messageCount"), std::optional<qint64>(qint64(entries.size()) - 1));
        QCOMPARE(json::string(*resumed, "deltaFromUuid"), std::optional<QString>(firstUuid));

        socket->send(Json { { "type", "resume_session" }, { "sessionId", toStd(sid) } });
        resumed = socket->waitForType(QStringLiteral("session_resumed"));
        QVERIFY(resumed);
        QCOMPARE(json::integer(*resumed, "messageCount"), std::optional<qint64>(qint64(entries.size())));
        // Without afterUuid the whole transcript is counted, and the field is left out altogether
        // rather than sent empty.
        QVERIFY(!resumed->contains("deltaFromUuid"));

        // Someone else's conversation does not exist for this socket.
        const TestAccount stranger = signUp(_http, uniqueEmail());
        auto theirs = _connect(stranger);
        QVERIFY(theirs);
        // The stranger's socket is properly signed in, so the refusal is about the ownership of
        // the conversation and not about the token.
        theirs->send(Json { { "type", "resume_session" }, { "sessionId", toStd(sid) } });
        const auto error = theirs->waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("session_not_found")));
        // Sending input is a second way to reach a conversation, so it is tried with the foreign
        // id too. The owner's transcript must then still have the length it had before.
        theirs->send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "let me in" }, { "messageId", toStd(newSessionId()) } });
        QVERIFY(theirs->waitForType(QStringLiteral("error")));
        QCOMPARE(_http.get(QStringLiteral("/v1/sessions/%1/transcript").arg(sid), me.accessToken).body["entries"].size(), entries.size());
    }

    // QtTest calls this after the last test. The result of stop is checked, so a kernel that
    // cannot be stopped properly counts as a failure.
    void cleanupTestCase() { QVERIFY(_kernel.stop()); }
};

QTEST_GUILESS_MAIN(TestKernelWsProtocol)
#include "tst_kernel_ws_protocol.moc"
