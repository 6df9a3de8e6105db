/*
 * Checks the WeChat connect screen from its state rules up to the pictures it hands out.
 * applyWechatEvent is tested alone as a table of state, event and resulting state; the controller
 * is then driven through a RecordingChannel, which delivers server events to it and records what
 * it sends. QR codes are checked by decoding the image back to its content, whether it comes from
 * the renderer, the data URL, a saved file or the clipboard.
 */
#include "wechat/application/wechat_connect_controller.h"
#include "wechat/application/wechat_qr_png.h"
#include "wechat_test_support.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Lets both types serve as test columns, which are carried by the meta-type system. The macro has
// to stay at global scope, outside the namespace below.
Q_DECLARE_METATYPE(WechatScreenState)
Q_DECLARE_METATYPE(ServerEvent)

namespace {

// Arguments left out mean no code, no bot, not connecting and no error, so a row spells out only
// what matters to it.
WechatScreenState state(WechatPhase phase, std::optional<QString> qr = {}, std::optional<QString> bot = {},
    bool connecting = false, WechatError error = WechatError::none)
{
    return WechatScreenState { phase, std::move(qr), std::move(bot), connecting, error };
}

ServerEvent status(const char* s) { return WechatConnectionStatusEvent { QString::fromLatin1(s) }; }

const QString kLink = QStringLiteral("http://127.0.0.1:9/wechat/scan/0123456789abcdef");

} // namespace

class TestWechatConnect : public QObject {
    Q_OBJECT

private slots:
    void eventTable_data()
    {
        QTest::addColumn<WechatScreenState>("before");
        QTest::addColumn<ServerEvent>("event");
        QTest::addColumn<WechatScreenState>("after");
        QTest::addColumn<bool>("handled");

        // Both the waiting flag and an error are set, so the rows starting here show whether an
        // event clears them or leaves them.
        const auto idleWithError = state(WechatPhase::disconnected, {}, {}, true, WechatError::expired);
        const auto scanning = state(WechatPhase::scanning, kLink);
        QTest::newRow("code issued") << idleWithError << ServerEvent(WechatQrcodeReadyEvent { kLink })
                                     << state(WechatPhase::scanning, kLink) << true;
        QTest::newRow("scanning") << idleWithError << status("scanning") << state(WechatPhase::scanning) << true;
        // Handled although nothing changes: the result says that the event was recognised, not
        // that the state is different.
        QTest::newRow("awaiting owner") << scanning << status("awaiting_owner") << scanning << true;
        QTest::newRow("ready") << state(WechatPhase::scanning, kLink, {}, true) << status("ready")
                               << state(WechatPhase::ready, kLink) << true;
        // An expired code is dropped along with the phase, so the old link cannot be shown again.
        QTest::newRow("expired while scanning") << scanning << status("expired")
                                                << state(WechatPhase::disconnected, {}, {}, false, WechatError::expired) << true;
        // The code goes and the waiting ends, but the bot id survives an error.
        QTest::newRow("error") << state(WechatPhase::ready, kLink, "bot-1", true) << status("error")
                               << state(WechatPhase::disconnected, {}, "bot-1", false, WechatError::startFailed) << true;
        QTest::newRow("unknown status") << scanning << status("paused_by_owner") << scanning << false;
        // Not applied at all: a wait in progress goes on and the earlier error stays, so this
        // report cannot cancel a connect that was just started.
        QTest::newRow("kernel's unlinked report") << idleWithError << status("disconnected") << idleWithError << false;
        // The config event supplies the bot id, moves to ready from any phase shown here and ends
        // the wait, but leaves the error field as it was.
        QTest::newRow("config while disconnected")
            << state(WechatPhase::disconnected, {}, {}, true, WechatError::expired)
            << ServerEvent(WechatConfigEvent { QStringLiteral("wxbot_1") })
            << state(WechatPhase::ready, {}, "wxbot_1", false, WechatError::expired) << true;
        QTest::newRow("other event") << scanning << ServerEvent(ContentDelta { QStringLiteral("s"), QStringLiteral("x") })
                                     << scanning << false;
    }
    void eventTable()
    {
        QFETCH(WechatScreenState, before);
        QFETCH(ServerEvent, event);
        QFETCH(WechatScreenState, after);
        QFETCH(bool, handled);
        // Works on a copy because applyWechatEvent changes the state in place.
        WechatScreenState s = before;
        QCOMPARE(applyWechatEvent(s, event), handled);
        QVERIFY(s == after);
    }

    void connectAndDisconnect_data()
    {
        QTest::addColumn<QString>("botId"); // "" for none
        QTest::newRow("known bot") << "wxbot_7";
        QTest::newRow("no bot id") << "";
    }
    void connectAndDisconnect()
    {
        QFETCH(QString, botId);
        RecordingChannel channel;
        WechatConnectController controller(&channel);
        // Puts an error on the screen first, so that its clearing by connectWechat() can be seen.
        channel.deliver(status("expired"));
        QVERIFY(!controller.errorText().isEmpty());

        controller.connectWechat();
        QVERIFY(controller.connecting());
        QCOMPARE(controller.errorText(), QString()); // pressing Connect clears the message
        QCOMPARE(channel.sent.size(), size_t(1));
        QVERIFY(std::holds_alternative<WechatConnectInitEvent>(channel.sent[0]));

        channel.deliver(WechatQrcodeReadyEvent { kLink });
        QVERIFY(!controller.connecting());
        QCOMPARE(controller.phase(), int(WechatPhase::scanning));
        QVERIFY(controller.qrImageUrl().startsWith("data:image/png;base64,"));
        // Everything after the first comma of the data URL is the base64 of the PNG.
        const QImage shown = QImage::fromData(
            QByteArray::fromBase64(controller.qrImageUrl().mid(controller.qrImageUrl().indexOf(',') + 1).toLatin1()), "PNG");
        QCOMPARE(decodeQr(shown), kLink);

        // Two ways to ready: a config event, which brings the bot id, or the bare status, which
        // does not. The row thereby decides what the disconnect frame below can contain.
        if (!botId.isEmpty())
            channel.deliver(WechatConfigEvent { botId });
        else
            channel.deliver(status("ready"));
        QCOMPARE(controller.phase(), int(WechatPhase::ready));

        controller.disconnectWechat();
        QCOMPARE(controller.phase(), int(WechatPhase::disconnected));
        QCOMPARE(controller.botId(), botId); // kept, as is the code
        QVERIFY(controller.hasQr());
        const Json frame = channel.sent.back().toJson();
        // The frame holds type and enabled, plus botId if one is known. An unknown id has to be
        // left out, not sent empty; the value() check below could not tell the two apart, as it
        // yields "" for a missing key.
        QCOMPARE(frame.size(), size_t(botId.isEmpty() ? 2 : 3));
        QCOMPARE(frame.value("type", std::string()), std::string("wechat_config_update"));
        QVERIFY(frame.contains("enabled") && frame["enabled"] == false);
        QCOMPARE(QString::fromStdString(frame.value("botId", std::string())), botId);
    }

    // Without a connection no event would end the wait, so the button stops at once.
    void connectWithoutTransportSaysSo()
    {
        RecordingChannel channel;
        channel.failSends = true;
        WechatConnectController controller(&channel);
        // The failed send must be dealt with inside this call, since the checks follow without
        // running the event loop.
        controller.connectWechat();
        QVERIFY(!controller.connecting());
        QCOMPARE(controller.phase(), int(WechatPhase::disconnected));
        QCOMPARE(controller.errorText(), QStringLiteral("Couldn't start the connection. Tap to try again."));
    }

    void pngHasCanvasMarginAndContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("scan link") << kLink;
        // Longer content needs a code with more and therefore smaller modules, yet the outer
        // square checked below has to stay the same.
        QTest::newRow("long") << QString("https://example.test/wechat/scan/").append(QString(300, 'a'));
        QTest::newRow("non-latin") << QStringLiteral("微信 Wispel 连接 ✓");
    }
    void pngHasCanvasMarginAndContent()
    {
        QFETCH(QString, content);
        const QByteArray png = renderWechatQrPng(content);
        QVERIFY(png.startsWith("\x89PNG"));
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), QSize(1024, 1024));
        QCOMPARE(decodeQr(image), content);

        // The dark modules fill the square from 81.92 to 942.08 exactly, nothing outside it.
        int minX = 1024, minY = 1024, maxX = -1, maxY = -1;
        // Finds the bounding box of the dark pixels. The start values are inverted so that the
        // first dark pixel sets all four, and a blank image fails the checks. The finder patterns
        // in three corners reach all four sides of the code, whatever its content.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        // Pixel 81 is covered only from 81.92 on, about 8 percent, so it stays lighter than the
        // threshold and 82 is the first dark one. At the other end pixel 942 is covered just as
        // little, which makes 941 the last.
        QCOMPARE(minX, 82);
        QCOMPARE(minY, 82);
        QCOMPARE(maxX, 941);
        QCOMPARE(maxY, 941);
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    }

    void tooMuchToEncodeFails()
    {
        // The largest QR code holds 7089 digits and fewer letters, so 8000 characters fit at no
        // size or error correction level.
        QVERIFY_THROWS_EXCEPTION(WechatQrError, renderWechatQrPng(QString(8000, 'x')));
    }

    void saveAndShare_data()
    {
        QTest::addColumn<QString>("folder"); // "ok": a writable folder; "file": a path that is a file
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << "ok" << "QR code saved to your album.";
        QTest::newRow("folder unusable") << "file" << "Couldn't save the QR code. Try Share instead.";
    }
    void saveAndShare()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString pictures = dir.filePath("Pictures");
        // A file at this path keeps a folder from being created there. In the other row nothing
        // exists yet, so saving has to create the folder itself.
        if (folder == "file") {
            QFile f(pictures);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        RecordingChannel channel;
        WechatConnectController controller(&channel);
        // Has to come before the first save, so that nothing lands in the user's own pictures
        // folder.
        controller.setPicturesFolderForTesting(pictures);
        QSignalSpy notices(&controller, &WechatConnectController::notice);

        controller.saveToAlbum(); // no code yet: nothing happens
        QCOMPARE(notices.size(), 0);

        channel.deliver(WechatQrcodeReadyEvent { kLink });
        controller.saveToAlbum();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), message);
        if (folder == "ok") {
            // The file name is left open; the folder is new for each row, so exactly one PNG must
            // be in it.
            const QStringList saved = QDir(pictures).entryList({ "*.png" }, QDir::Files);
            QCOMPARE(saved.size(), 1);
            QCOMPARE(decodeQr(QImage(QDir(pictures).filePath(saved[0]))), kLink);
        }

        // Expected to work in both rows: the shared copy goes to the temp folder under a fixed
        // name and does not depend on the pictures folder.
        controller.shareQr();
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[1][0].toString(), QStringLiteral("QR code copied to the clipboard."));
        QCOMPARE(decodeQr(QImage(QDir(QDir::tempPath()).filePath("wechat_connect_qr.png"))), kLink);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->hasImage());
        QCOMPARE(decodeQr(qvariant_cast<QImage>(mime->imageData())), kLink);
    }
};

// The clipboard needs a GUI application, so the guiless main of the other tests would not do here.
QTEST_MAIN(TestWechatConnect)
#include "tst_wechat_connect.moc"
