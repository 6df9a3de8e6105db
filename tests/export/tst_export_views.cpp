// The export flow from the chat page under Qt Quick Test: the save dialog's accept
// path writes the file through the export controller and the outcome shows as a
// notice. The conversation comes from a stand-in kernel; the file goes into a
// temporary folder.
#include "../chat/chat_view_rig.h"
#include "core/registry/service_registry.h"
#include "core/views/notification_center.h"
#include "export/application/export_controller.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// What the QML cases cannot do themselves. Its folder is the home folder of the run,
// without a documents folder, so the save dialog starts in it.
class ExportRig : public QObject {
    Q_OBJECT
public:
    ChatViewRig* chat = nullptr;
    QTemporaryDir dir;

    // The next export reads this conversation: its detail, then one transcript page.
    Q_INVOKABLE void serveConversation()
    {
        chat->kernel.replies = {
            MiniHttpServer::Reply { 200, R"({"sessionId":"x","title":"Trip plans"})", "application/json", false, {} },
            MiniHttpServer::Reply { 200, transcriptPage(QStringLiteral("u:Where_to? a:To_the_coast.")), "application/json",
                false, {} },
        };
    }
    Q_INVOKABLE QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    Q_INVOKABLE QString readFile(const QUrl& url) const
    {
        QFile f(url.toLocalFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Makes the file unwritable: a folder of that name takes its place.
    Q_INVOKABLE void blockFile(const QString& name) const
    {
        QFile::remove(dir.filePath(name));
        QDir(dir.path()).mkpath(name);
    }
    // The notices showing now, as "kind|title|text".
    Q_INVOKABLE QStringList notices() const
    {
        const NotificationCenter& center = NotificationCenter::instance();
        QStringList out;
        for (int row = 0; row < center.rowCount(); ++row) {
            const QModelIndex at = center.index(row, 0);
            out << center.data(at, NotificationCenter::KindRole).toString() + QLatin1Char('|')
                    + center.data(at, NotificationCenter::TitleRole).toString() + QLatin1Char('|')
                    + center.data(at, NotificationCenter::TextRole).toString();
        }
        return out;
    }
};

class Setup : public QObject {
    Q_OBJECT
    ChatViewRig* _chat = nullptr;
    ExportRig* _export = nullptr;

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        _chat = new ChatViewRig;
        ServiceRegistry::instance().put(_chat->makeController(), true);
        ServiceRegistry::instance().put(std::make_unique<ExportController>(_chat->kernel.http), true);
        _export = new ExportRig;
        _export->chat = _chat;
        qputenv("HOME", QFile::encodeName(_export->dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(_export->dir.filePath(QStringLiteral("config"))));
        qmlRegisterSingletonInstance("Orvane.ChatTest", 1, 0, "ChatRig", _chat);
        qmlRegisterSingletonInstance("Orvane.ExportTest", 1, 0, "ExportRig", _export);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { ServiceRegistry::instance().disposeAll(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_export_views, Setup)
#include "tst_export_views.moc"
