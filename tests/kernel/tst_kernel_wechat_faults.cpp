// WeChat linking over the socket, and every fault-injection flag of the kernel.
#include "kernel_test_client.h"
#include "kernel_test_socket.h"
#include "support/kernel_process.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Drives a real kernel through WeChat linking and through its fault flags, with a fresh process
// for each test, because the flags are given at start. Apart from the help test, each test calls
// startWith, which starts the kernel, signs up an account over HTTP and opens a socket, and hands
// all of it back in one value. The tests then send frames on the socket, wait for the events that
// answer them, and use HTTP to check what was stored. A set-up that failed shows as a null socket,
// which has to be checked before anything else is touched.
struct Session {
    // Members are destroyed in reverse order, so the socket and the HTTP client go before the
    // kernel they talk to.
    std::unique_ptr<KernelProcess> kernel;
    std::unique_ptr<KernelHttp> http;
    TestAccount account;
    std::unique_ptr<KernelSocket> socket;
};

// A kernel with the given flags (and environment), an account and an authenticated socket.
Session startWith(const QStringList& flags, const QMap<QString, QString>& env = {}, bool authenticate = true)
{
    Session s;
    s.kernel = std::make_unique<KernelProcess>();
    // Every kernel here runs with --pace-ms 0, and the caller's flags are appended after it. On
    // failure the empty Session is returned, and the process object is destroyed along with the
    // local s.
    if (!s.kernel->start(QStringList { QStringLiteral("--pace-ms"), QStringLiteral("0") } + flags, env))
        return {};
    s.http = std::make_unique<KernelHttp>(s.kernel->url());
    s.account = signUp(*s.http, uniqueEmail());
    s.socket = std::make_unique<KernelSocket>(s.kernel->wsUrl());
    // With authenticate false the socket is only opened, for tests that send the auth frame
    // themselves or expect it to be refused.
    if (!s.socket->open() || (authenticate && !s.socket->authenticate(s.account.accessToken)))
        return {};
    return s;
}

// An event without a status reads as the empty string and so matches none of the statuses asked
// for here.
bool isStatus(const Json& e, const char* status) { return isType(e, "wechat_connection_status") && e.value("status", "") == status; }

} // namespace

class TestKernelWechatFaults : public QObject {
    Q_OBJECT

private slots:
    void wechatLinksAndUnlinks()
    {
        // With both values at 0 the linking runs through by itself: the test never opens the link
        // of the code, yet the statuses go on to ready.
        Session s = startWith({ QStringLiteral("--wechat-step-ms"), QStringLiteral("0"), QStringLiteral("--wechat-autoscan-ms"), QStringLiteral("0") });
        QVERIFY(s.socket);
        s.socket->send(Json { { "type", "wechat_connect_init" } });
        const auto qr = s.socket->waitForType(QStringLiteral("wechat_qrcode_ready"));
        QVERIFY(qr);
        QVERIFY(!json::string(*qr, "qrcode").value_or(QString()).isEmpty());
        // A missing field becomes an empty string here, and an empty QUrl is not valid, so absence
        // fails as well as a broken address.
        QVERIFY(QUrl(json::string(*qr, "qrcodeImgContent").value_or(QString())).isValid());

        for (const char* status : { "scanning", "awaiting_owner" }) {
            const auto e = s.socket->waitFor([status](const Json& e) { return isStatus(e, status); });
            QVERIFY2(e, status);
            // The comparison is with an optional that holds false, so an event that leaves the
            // field out fails instead of passing as not connected.
            QCOMPARE(json::boolean(*e, "connected"), std::optional<bool>(false));
        }
        const auto ready = s.socket->waitFor([](const Json& e) { return isStatus(e, "ready"); });
        QVERIFY(ready);
        QCOMPARE(json::boolean(*ready, "connected"), std::optional<bool>(true));
        const auto config = s.socket->waitForType(QStringLiteral("wechat_config"));
        QVERIFY(config);
        QVERIFY(!json::string(*config, "botId").value_or(QString()).isEmpty());
        // For the allowlist and the owner only presence is asked; an empty text passes.
        QVERIFY(json::string(*config, "allowlist").has_value());
        QVERIFY(json::string(*config, "ownerFromUserId").has_value());
        QCOMPARE(json::boolean(*config, "enabled"), std::optional<bool>(true));

        // A conversation held through the channel shows up marked as such.
        QVERIFY(s.socket->waitFor([](const Json& e) { return isType(e, "tenant_event") && e.value("op", "") == "INSERT"; }));
        // The list is fetched only after the INSERT event, so that it is not read before the
        // conversation has been announced.
        const Json items = s.http->get(QStringLiteral("/v1/sessions"), s.account.accessToken).body["items"];
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(json::string(items[0], "channel"), std::optional<QString>(QStringLiteral("wechat")));

        // Switching the channel off unlinks it as well: the frame after this one, which only sets
        // enabled to true, is answered with wechat_not_linked instead of a new connection.
        s.socket->send(Json { { "type", "wechat_config_update" }, { "botId", (*config)["botId"] }, { "enabled", false } });
        QVERIFY(s.socket->waitFor([](const Json& e) { return isStatus(e, "disconnected"); }));
        s.socket->send(Json { { "type", "wechat_config_update" }, { "enabled", true } });
        const auto error = s.socket->waitForType(QStringLiteral("error"));
        QVERIFY(error);
        QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("wechat_not_linked")));
        // A text where a boolean belongs is refused as invalid_frame, although the channel is just
        // as unlinked as for the frame before. The form of the frame is judged ahead of the state.
        s.socket->send(Json { { "type", "wechat_config_update" }, { "enabled", "no" } });
        QCOMPARE(json::string(*s.socket->waitForType(QStringLiteral("error")), "code"), std::optional<QString>(QStringLiteral("invalid_frame")));
    }

    void unscannedCodeExpiresAndTheLinkScans()
    {
        // An autoscan of -1 leaves the code unscanned until the test opens its link. The code
        // lives 400 ms, short enough to watch it expire, and steps of 150 ms are long enough to be
        // measured.
        Session s = startWith({ QStringLiteral("--wechat-autoscan-ms"), QStringLiteral("-1"), QStringLiteral("--wechat-qr-ttl-ms"),
            QStringLiteral("400"), QStringLiteral("--wechat-step-ms"), QStringLiteral("150") });
        QVERIFY(s.socket);
        s.socket->send(Json { { "type", "wechat_connect_init" } });
        auto qr = s.socket->waitForType(QStringLiteral("wechat_qrcode_ready"));
        QVERIFY(qr);
        const auto expired = s.socket->waitFor([](const Json& e) { return isStatus(e, "expired"); }, 3000);
        QVERIFY(expired);
        QCOMPARE(json::boolean(*expired, "connected"), std::optional<bool>(false));
        // This client gets neither a base address nor a token; the link from the event is used as
        // it stands, the way a phone would use it.
        KernelHttp phone;
        const QString oldLink = *json::string(*qr, "qrcodeImgContent");
        // The link of an expired code has to answer 404, so a late scan cannot start a linking.
        QCOMPARE(phone.send("GET", oldLink, {}).status, 404);

        // A fresh code, scanned by opening its link as a phone would.
        s.socket->send(Json { { "type", "wechat_connect_init" } });
        qr = s.socket->waitForType(QStringLiteral("wechat_qrcode_ready"));
        QVERIFY(qr);
        const QString link = *json::string(*qr, "qrcodeImgContent");
        QCOMPARE(phone.send("GET", link, {}).status, 200);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(s.socket->waitFor([](const Json& e) { return isStatus(e, "scanning"); }));
        QVERIFY(s.socket->waitFor([](const Json& e) { return isStatus(e, "ready"); }, 5000));
        // The two steps make 300 ms, but the clock starts only once the GET has returned, when the
        // first step may already be running. The bound of 250 leaves 50 ms for that.
        QVERIFY(clock.elapsed() >= 250); // two steps of 150 ms
        QVERIFY(s.socket->waitForType(QStringLiteral("wechat_config")));
        QCOMPARE(phone.send("GET", link, {}).status, 404); // a code links once
        QVERIFY(s.kernel->stop());
    }

    void dropAfterEvents()
    {
        Session s = startWith({ QStringLiteral("--fault-drop-after"), QStringLiteral("5") });
        QVERIFY(s.socket);
        const QString sid = newSessionId();
        // The flag's 5 is the number of events let through, so ask comes back with exactly five
        // when the socket goes.
        const QList<Json> events = s.socket->ask(sid, QStringLiteral("#markdown"), 5000);
        QCOMPARE(events.size(), 5);
        QVERIFY(s.socket->waitForDisconnected());

        // The answer went on without the socket: after resuming, the transcript has all of it.
        KernelSocket again(s.kernel->wsUrl());
        // The first socket is gone, but the kernel and the account's token live on, so a second
        // socket can sign in with the same token.
        QVERIFY(again.open() && again.authenticate(s.account.accessToken));
        again.send(Json { { "type", "resume_session" }, { "sessionId", toStd(sid) } });
        QVERIFY(again.waitForType(QStringLiteral("session_resumed")));
        Json entries;
        // The answer may still be on its way into the transcript. This asks up to 50 times with
        // 100 ms between, about 5 s in all, and leaves early at three entries; if they never come,
        // the comparison below fails and shows the real count.
        for (int i = 0; i < 50; ++i) {
            entries = s.http->get(QStringLiteral("/v1/sessions/%1/transcript").arg(sid), s.account.accessToken).body["entries"];
            if (entries.size() == 3)
                break;
            QTest::qWait(100);
        }
        // A wrong count returns from the test here, before entries[2] is read.
        QCOMPARE(entries.size(), size_t(3));
        // The last sentence of the answer is what matters, as a transcript cut off where the
        // socket dropped would not end with it.
        QVERIFY(json::string(entries[2]["message"], "content").value_or(QString()).endsWith(QLatin1String("That is the whole tour.")));
    }

    void stallAfterEventsUntilCancelled()
    {
        Session s = startWith({ QStringLiteral("--fault-stall-after"), QStringLiteral("3") });
        QVERIFY(s.socket);
        const QString sid = newSessionId();
        // The input is sent by hand rather than through ask, since no message_stop comes until the
        // cancel below.
        s.socket->send(Json { { "type", "user_input" }, { "sessionId", toStd(sid) }, { "text", "hello" }, { "messageId", toStd(newSessionId()) } });
        // Three deltas use up the flag's count of 3; the stall begins after them.
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.socket->waitForType(QStringLiteral("thinking_delta")));
        // Only events that name a session break the silence, so events about the socket as a whole
        // may still arrive during these 400 ms.
        QVERIFY(s.socket->staysQuiet([](const Json& e) { return e.value("sessionId", "") != ""; }, 400));
        s.socket->send(Json { { "type", "cancel" }, { "sessionId", toStd(sid) } });
        // The cancel has to get through the stall: the answer then ends in the normal way, with a
        // message_stop whose reason tells it from a finished one.
        const auto stop = s.socket->waitForType(QStringLiteral("message_stop"));
        QVERIFY(stop);
        QCOMPARE(json::string(*stop, "stopReason"), std::optional<QString>(QStringLiteral("cancelled")));
    }

    void malformedAndUnknownFramesAmongTheRealOnes_data()
    {
        QTest::addColumn<QString>("flag");
        // The flag decides which counters must hold the injected frames and which must stay at 0.
        QTest::addColumn<bool>("malformed");
        QTest::newRow("malformed") << "--fault-malformed-every" << true;
        QTest::newRow("unknown") << "--fault-unknown-every" << false;
    }

    void malformedAndUnknownFramesAmongTheRealOnes()
    {
        QFETCH(QString, flag);
        QFETCH(bool, malformed);
        Session s = startWith({ flag, QStringLiteral("3") });
        QVERIFY(s.socket);
        const QString sid = newSessionId();
        // Events up to here belong to signing in, so the count starts at this index.
        const int start = int(s.socket->events().size());
        const QList<Json> answer = s.socket->ask(sid, QStringLiteral("hello"));
        QCOMPARE(typeOf(answer.last()), QStringLiteral("message_stop"));

        // The order of the tests below matters. An undecodable frame is kept as null and has no
        // fields to look at, so it is sorted out first. A content_delta without its delta must be
        // caught before the last branch, or it could be counted as real.
        int undecodable = 0, withoutDelta = 0, unknown = 0, real = 0;
        QList<Json> realEvents;
        for (int i = start; i < s.socket->events().size(); ++i) {
            const Json& e = s.socket->events()[i];
            if (e.is_null())
                ++undecodable;
            else if (isType(e, "content_delta") && !e.contains("delta"))
                ++withoutDelta;
            else if (isType(e, "orvane_future_event"))
                ++unknown;
            else if (e.value("sessionId", "") == sid.toStdString() && !isType(e, "tenant_event"))
                realEvents << e;
        }
        real = int(realEvents.size());
        // With the flag at 3 there is one injection after every third real event, rounded down: 7
        // real events give 7 / 3 = 2. In the malformed case each injection brings both kinds, so 2
        // undecodable frames and 2 deltas without text are expected.
        const int injected = real / 3;
        // An answer of fewer than three real events would give 0, and the comparisons below would
        // then hold without a single injected frame.
        QVERIFY(injected > 0);
        QCOMPARE(undecodable, malformed ? injected : 0);
        QCOMPARE(withoutDelta, malformed ? injected : 0);
        QCOMPARE(unknown, malformed ? 0 : injected);
        // With the injected frames taken out, the real answer has to keep its usual order of
        // phases.
        QCOMPARE(collapsedTypes(realEvents), (QStringList { "thinking_delta", "content_delta", "message_stop" }));
    }

    void rejectNextAuth()
    {
        // Through the environment this time.
        Session s = startWith({}, { { QStringLiteral("ORVANE_KERNEL_FAULT_REJECT_AUTH"), QStringLiteral("2") } }, false);
        // startWith was told not to authenticate, because the refusal would have made it return an
        // empty Session.
        QVERIFY(s.socket);
        // The token is a good one and stays the same throughout. It is refused twice, as the
        // variable says, and accepted the third time on the same socket, so a refusal neither
        // closes the socket nor spoils the token.
        for (int i = 0; i < 2; ++i) {
            s.socket->send(Json { { "type", "auth" }, { "token", toStd(s.account.accessToken) } });
            const auto error = s.socket->waitForType(QStringLiteral("error"));
            QVERIFY(error);
            QCOMPARE(json::string(*error, "code"), std::optional<QString>(QStringLiteral("invalid_token")));
        }
        QVERIFY(s.socket->authenticate(s.account.accessToken));
    }

    void closeDuringAuth()
    {
        Session s = startWith({ QStringLiteral("--fault-close-on-auth"), QStringLiteral("1") }, {}, false);
        QVERIFY(s.socket);
        s.socket->send(Json { { "type", "auth" }, { "token", toStd(s.account.accessToken) } });
        QVERIFY(s.socket->waitForDisconnected());
        // The socket is already closed at this point, so a short wait of 100 ms is enough to show
        // that no auth_ack came before the close.
        QVERIFY(!s.socket->waitForType(QStringLiteral("auth_ack"), 100));
        // The count of 1 is used up, so the next socket gets in with the very token that the first
        // one sent.
        KernelSocket next(s.kernel->wsUrl());
        QVERIFY(next.open());
        QVERIFY(next.authenticate(s.account.accessToken));
    }

    void helpListsEveryFlag()
    {
        QProcess process;
        // The binary is run directly instead of through KernelProcess, since with --help it is
        // expected to print and exit rather than to serve.
        process.start(KernelProcess::binaryPath(), { QStringLiteral("--help") });
        // A process that never started makes this false too, so the output is read only after a
        // run that ended.
        QVERIFY(process.waitForFinished(10000));
        const QByteArray help = process.readAllStandardOutput();
        // Each name doubles as the failure message, so a failing run says which one the help text
        // lacks.
        for (const char* flag : { "--fault-drop-after", "--fault-stall-after", "--fault-malformed-every", "--fault-unknown-every",
                 "--fault-reject-auth", "--fault-close-on-auth", "ORVANE_KERNEL_FAULT_DROP_AFTER", "--pace-ms", "--access-ttl" })
            QVERIFY2(help.contains(flag), flag);
    }
};

// The guiless main sets up a QCoreApplication, which gives the sockets their event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestKernelWechatFaults)
#include "tst_kernel_wechat_faults.moc"
