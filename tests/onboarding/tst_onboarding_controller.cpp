/*
 * Checks how a typed server or an invite picture becomes a connected workspace. The controller
 * resolves the input, stores or refreshes a workspace, makes it active and reports the server's
 * URL through a callback; the tests compare its state with what the store holds. Ids come from a
 * counter, so they are predictable and show how many were asked for. The picture tests draw QR
 * codes, save them and read them back through the decoder. init() gives each test an empty store
 * and must run before makeController().
 */
#include "core/prefs/preferences_store.h"
#include "onboarding/application/invite_qr_decoder.h"
#include "onboarding/application/onboarding_controller.h"
#include "onboarding/data/workspace_store.h"
#include "onboarding/domain/server_catalog.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <qrencode.h>

namespace {

// A QR code of the text, drawn with a quiet zone, as a picture file would hold it.
QImage qrImage(const QString& text, int scale = 8)
{
    // Version 0 lets the library choose the smallest code that fits, and the last argument keeps
    // upper and lower case apart, which matters for tokens in a URL.
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    const int modules = code->width;
    const int quiet = 4;
    // The quiet zone is four modules on each side, so a code of 29 modules at scale 8 gives (29 +
    // 8) * 8 = 296 pixels a side.
    QImage image((modules + 2 * quiet) * scale, (modules + 2 * quiet) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    painter.end();
    // The code comes from a C library and belongs to the caller. It can go only after the loop has
    // read its modules.
    QRcode_free(code);
    return image;
}

} // namespace

class TestOnboardingController : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<WorkspaceStore> _store;
    // The URLs handed to the controller's selection callback, in order.
    QStringList _selected;
    int _ids = 0;

    // Both callbacks write to this object's fields, and the controller works on the current
    // _store. It should therefore be created after init() and not outlive the test.
    std::unique_ptr<OnboardingController> makeController()
    {
        return std::make_unique<OnboardingController>(
            *_store, [this] { return QStringLiteral("id-%1").arg(++_ids); },
            [this](const QString& url) { _selected << url; });
    }

private slots:
    void init()
    {
        // The directory comes first because the preferences file lies in it.
        _dir = std::make_unique<QTemporaryDir>();
        _store = std::make_unique<WorkspaceStore>(std::make_shared<PreferencesStore>(_dir->filePath("prefs.ini")));
        _selected.clear();
        _ids = 0;
    }

    void connectsStoresAndActivates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        const QString orvane = ServerCatalog::urlForCode("orvane").value();
        // A catalogue code also serves as the display name, while a plain URL is shown by its host
        // without the port.
        QTest::newRow("code") << "orvane" << ServerCatalog::canonicalize(orvane) << "orvane";
        // The path and the query are dropped and port 7443 is added because the URL names none.
        QTest::newRow("url with path, no port")
            << "https://agents.example.org/some/path?x=1" << "https://agents.example.org:7443" << "agents.example.org";
        QTest::newRow("url with port") << "https://10.0.0.5:9000/" << "https://10.0.0.5:9000" << "10.0.0.5";
    }
    void connectsStoresAndActivates()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        QFETCH(QString, name);
        auto controller = makeController();
        // The spy has to be in place before the connect, or the announcement would be missed.
        QSignalSpy changed(controller.get(), &OnboardingController::stateChanged);

        controller->connectToServer(input);

        QCOMPARE(controller->state(), OnboardingState::Connected);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(_selected, QStringList { url });
        QCOMPARE(_store->list().size(), 1);
        const Workspace w = _store->list().first();
        QCOMPARE(w.id, QStringLiteral("id-1"));
        QCOMPARE(w.serverUrl, url);
        QCOMPARE(w.tenantId, QString());
        QCOMPARE(w.displayName, name);
        // A new workspace carries the same time in both fields; only a later connect moves
        // lastUsedAt on.
        QCOMPARE(w.addedAt, w.lastUsedAt);
        QCOMPARE(_store->getActiveId(), std::optional<QString>("id-1"));
        QCOMPARE(controller->activeWorkspaceId(), QStringLiteral("id-1"));
    }

    void connectingTwiceKeepsOneWorkspace()
    {
        auto controller = makeController();
        controller->connectToServer("orvane");
        const Workspace first = _store->list().first();
        // The times are compared with a strict greater-than, so the clock has to move on between
        // the two connects.
        QTest::qWait(15);
        // The same server is now given as an invite URL. It resolves to the same address as the
        // code, so the stored workspace is found again.
        controller->connectToServer(ServerCatalog::urlForCode("orvane").value() + "/i/abc");

        QCOMPARE(_store->list().size(), 1);
        const Workspace second = _store->list().first();
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.addedAt, first.addedAt);
        QVERIFY(second.lastUsedAt > first.lastUsedAt);
        // The id source was asked once, so the second connect did not even draw an id that it then
        // discarded.
        QCOMPARE(_ids, 1);
    }

    void unrecognisedInputChangesNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("host without scheme") << "agents.example.org";
        QTest::newRow("blanks") << "   ";
    }
    void unrecognisedInputChangesNothing()
    {
        QFETCH(QString, input);
        auto controller = makeController();
        controller->connectToServer(input);
        QCOMPARE(controller->state(), OnboardingState::ErrorInvalidUrl);
        QVERIFY(_selected.isEmpty());
        QVERIFY(_store->list().isEmpty());
        QCOMPARE(_store->getActiveId(), std::nullopt);

        // The error stays until a later input resolves.
        controller->connectToServer("also not a server");
        QCOMPARE(controller->state(), OnboardingState::ErrorInvalidUrl);
        // An error does not lock the controller: the next input that resolves connects as usual.
        controller->connectToServer("tarsel");
        QCOMPARE(controller->state(), OnboardingState::Connected);
    }

    void everyConnectIsAnnounced()
    {
        // The workspace gate rereads the active id on each announcement.
        auto controller = makeController();
        QSignalSpy changed(controller.get(), &OnboardingController::stateChanged);
        controller->connectToServer("orvane");
        controller->connectToServer("tarsel");
        QCOMPARE(changed.size(), 2);
        // The two codes lead to two workspaces, and the one connected last is the active one.
        QCOMPARE(_store->getActiveId(), std::optional<QString>("id-2"));
    }

    void inviteQrPicturesDecode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("invite");
        QTest::newRow("invite") << "https://agents.example.org/i/tok-123" << 8 << "https://agents.example.org/i/tok-123";
        QTest::newRow("small picture") << "https://agents.example.org/i/tok-123" << 3 << "https://agents.example.org/i/tok-123";
        // The code itself is readable, but its path is not an invite path, so the decoder reports
        // a problem and gives no invite.
        QTest::newRow("not an invite") << "https://agents.example.org/docs" << 8 << "";
    }
    void inviteQrPicturesDecode()
    {
        QFETCH(QString, text);
        QFETCH(int, scale);
        QFETCH(QString, invite);
        const QString path = _dir->filePath("invite.png");
        QVERIFY(qrImage(text, scale).save(path));

        // decodeText returns whatever the code says, invite or not; decodeFile is the one that
        // insists on an invite.
        QCOMPARE(inviteQr::decodeText(QImage(path)), std::optional<QString>(text));
        const auto decoded = inviteQr::decodeFile(path);
        QCOMPARE(decoded.invite ? decoded.invite->url() : QString(), invite);
        QCOMPARE(decoded.problem, invite.isEmpty() ? inviteQr::Problem::noInvite : inviteQr::Problem::none);
    }

    // A phone photo is larger than the toolkit decodes at full size (8000 x 6000 in
    // colour is 192 MB, over its 128 MB limit).
    void largePhotosOfAnInviteDecode_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("jpeg") << "jpg";
        QTest::newRow("png") << "png";
    }
    void largePhotosOfAnInviteDecode()
    {
        QFETCH(QString, format);
        const QString text = QStringLiteral("https://agents.example.org/i/tok-large");
        // At scale 60 a code of 29 modules is (29 + 8) * 60 = 2220 pixels wide. It therefore fits
        // inside the brown field of 6200 x 4600 and covers only a small part of the photo.
        const QImage code = qrImage(text, 60);
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(QColor(214, 226, 240));
        QPainter painter(&photo);
        painter.fillRect(900, 700, 6200, 4600, QColor(120, 92, 60));
        painter.drawImage((photo.width() - code.width()) / 2, (photo.height() - code.height()) / 2, code);
        painter.end();
        const QString path = _dir->filePath("photo." + format);
        QVERIFY(photo.save(path, nullptr, 90));
        // Releases the 192 MB of pixels before the file is decoded again.
        photo = QImage();

        const auto decoded = inviteQr::decodeFile(path);
        QCOMPARE(decoded.problem, inviteQr::Problem::none);
        QCOMPARE(decoded.invite ? decoded.invite->url() : QString(), text);
        const QImage read = inviteQr::readPicture(path);
        // The picture is read at a reduced size. The width is widened to 64 bits before the
        // product, so the multiplication can't overflow an int.
        QVERIFY(qint64(read.width()) * read.height() <= inviteQr::maxReadPixels);
    }

    void picturesWithoutAnInvite()
    {
        const QString blank = _dir->filePath("blank.png");
        QImage white(200, 200, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(blank));
        // A picture that loads but holds no code is told apart from a file that is no picture at
        // all, which follows below.
        QCOMPARE(inviteQr::decodeFile(blank).problem, inviteQr::Problem::noInvite);

        const QString notImage = _dir->filePath("notes.png");
        QFile f(notImage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        QCOMPARE(inviteQr::decodeFile(notImage).problem, inviteQr::Problem::unreadable);
        QVERIFY(!inviteQr::decodeFile(notImage).invite);
        // A missing file is reported just like one with unusable content.
        QCOMPARE(inviteQr::decodeFile(_dir->filePath("missing.png")).problem, inviteQr::Problem::unreadable);
    }
};

QTEST_MAIN(TestOnboardingController)
#include "tst_onboarding_controller.moc"
