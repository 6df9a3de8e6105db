/*
 * Runs the WeChat linking screen's controller end to end against a live kernel process, from QR
 * code to linked bot and back. One kernel, one signed-up account and one authenticated transport
 * are set up first and shared by both tests, while each test builds its own channel and controller
 * on that transport. Commands pass from the controller through the tapped channel to the kernel,
 * and the kernel's events move the phase that the tests poll.
 */
#include "live_stack.h"
#include "wechat/application/wechat_connect_controller.h"
#include "wechat_test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The real channel over the transport, keeping a copy of what the screen sends.
class TappedChannel : public LiveTransportWechatChannel {
public:
    using LiveTransportWechatChannel::LiveTransportWechatChannel;
    std::vector<ClientEvent> sent;
    void send(const ClientEvent& event) override
    {
        // Recorded before forwarding, so the event is kept even if the transport's send throws.
        sent.push_back(event);
        LiveTransportWechatChannel::send(event);
    }
};

QImage shownQr(const WechatConnectController& c)
{
    const QString url = c.qrImageUrl();
    // Reads the URL as a data URL: the text after the first comma is base64 PNG. Without a comma,
    // indexOf gives -1, so mid(0) decodes the whole string.
    return QImage::fromData(QByteArray::fromBase64(url.mid(url.indexOf(',') + 1).toLatin1()), "PNG");
}

} // namespace

// The screen's controller against the reference kernel's linking flow. Codes are
// scanned only by opening their link, and an unscanned code expires after 2 s.
class TestWechatKernel : public QObject {
    Q_OBJECT

    QTemporaryDir _home;
    // Declared before _live, which is built on it, so the process object is destroyed after the
    // stack.
    KernelProcess _kernel;
    std::unique_ptr<LiveStack> _live;

private slots:
    void initTestCase()
    {
        QVERIFY2(_kernel.start({ "--pace-ms", "0", "--wechat-step-ms", "0", "--wechat-autoscan-ms", "-1",
                     "--wechat-qr-ttl-ms", "2000" }),
            qPrintable(_kernel.error()));
        _live = std::make_unique<LiveStack>(_kernel, _home.filePath("prefs.ini"));
        QVERIFY(_live->signUp());
        waitForTask(_live->transport.connect(_live->token()));
        QVERIFY(_live->waitForState(LiveState::authed));
    }

    void linkAndUnlink()
    {
        TappedChannel channel(_live->transport);
        WechatConnectController screen(&channel);
        screen.connectWechat();
        QVERIFY(screen.connecting());
        QTRY_VERIFY(screen.hasQr());
        QCOMPARE(screen.phase(), int(WechatPhase::scanning));
        QVERIFY(!screen.connecting());

        // The picture on screen carries the kernel's link; a phone opening it scans the code.
        const QString link = decodeQr(shownQr(screen));
        QCOMPARE(link, screen.qrContent());
        QNetworkAccessManager net;
        // Must stay below net: the manager is the reply's parent and would delete it first,
        // leaving this pointer to free it twice.
        std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(link))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        QTRY_COMPARE(screen.phase(), int(WechatPhase::ready));
        QTRY_VERIFY(screen.botId().startsWith("wxbot_"));

        screen.disconnectWechat();
        // Compared without polling, since the phase has to change inside disconnectWechat(),
        // before any kernel answer.
        QCOMPARE(screen.phase(), int(WechatPhase::disconnected));
        const auto* update = std::get_if<WechatConfigUpdateEvent>(&channel.sent.back());
        QVERIFY(update);
        QCOMPARE(update->botId, std::optional(screen.botId()));
        const Json frame = channel.sent.back().toJson();
        QCOMPARE(frame.size(), size_t(3));
        QVERIFY(frame["enabled"] == false);
        QCOMPARE(QString::fromStdString(frame.value("botId", std::string())), screen.botId());
        // The kernel answers the unlink with a status the screen does not act on; no error follows.
        QVERIFY(_live->waitForEvent<WechatConnectionStatusEvent>());
        // The wait above names only the event type, so this polls for the status text itself,
        // newest event first.
        QTRY_VERIFY(std::any_of(_live->events.rbegin(), _live->events.rend(), [](const ServerEventPtr& e) {
            const auto* s = std::get_if<WechatConnectionStatusEvent>(e.get());
            return s && s->status == QLatin1String("disconnected");
        }));
        QCOMPARE(screen.phase(), int(WechatPhase::disconnected));
        QVERIFY(_live->eventsOf<ErrorEvent>().empty());
    }

    void unscannedCodeExpires()
    {
        TappedChannel channel(_live->transport);
        WechatConnectController screen(&channel);
        screen.connectWechat();
        QTRY_VERIFY(screen.hasQr());
        // The code lives 2000 ms; a limit of 8000 ms leaves about 6 s for the expiry to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(screen.phase(), int(WechatPhase::disconnected), 8000);
        QVERIFY(!screen.hasQr());
        QCOMPARE(screen.errorText(), QStringLiteral("Session expired - re-scan to reconnect."));
        QVERIFY(!screen.connecting());
    }

    void cleanupTestCase()
    {
        // Null when initTestCase fails before creating the stack, as cleanup still runs then.
        if (_live)
            waitForTask(_live->transport.close());
        _live.reset();
    }
};

QTEST_MAIN(TestWechatKernel)
#include "tst_wechat_kernel.moc"
