/*
 * Decides what the QML engine may load. The factory gives each manager it creates the same folder
 * list, and the manager passes a request on to Qt only when it is a GET and allows() accepts the
 * address; everything else gets a RefusedReply, which looks to the caller like an ordinary failed
 * reply.
 */
#include "app/local_only_network.h"

#include "core/logging/debug_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Fails at once, without touching the network.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setError(QNetworkReply::ContentAccessDenied, QStringLiteral("The app does not load this address"));
        // Waits for the event loop, since the caller can connect to the signals only after it has
        // received the reply. The reply is marked finished before finished() goes out, so
        // isFinished() is already true in the slots.
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(QNetworkReply::ContentAccessDenied);
            setFinished(true);
            emit finished();
        });
    }
    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

QStringList defaultOwnFolders()
{
    return { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QCoreApplication::applicationDirPath() };
}

} // namespace

LocalOnlyNetworkAccessManager::LocalOnlyNetworkAccessManager(QStringList ownFolders, QObject* parent)
    : QNetworkAccessManager(parent)
    , _ownFolders(std::move(ownFolders))
{
}

bool LocalOnlyNetworkAccessManager::allows(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return true;
    // A host in a file address names another machine's share, which would mean network access.
    if (scheme != QLatin1String("file") || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    // Resolves links and ".." first, so a link inside an own folder that leads outside is judged
    // by its target. A file that does not exist gives an empty path and is refused.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty())
        return false;
    for (const QString& folder : _ownFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps siblings out: with the root /opt/app, /opt/app/a.png passes but
        // /opt/app-old/a.png does not.
        if (!root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/'))))
            return true;
    }
    return false;
}

QNetworkReply* LocalOnlyNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
    QIODevice* outgoingData)
{
    if (op == GetOperation && allows(request.url()))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    debugPrint(QStringLiteral("[qml-network] refused ") + request.url().toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    return new RefusedReply(op, request, this);
}

LocalOnlyNetworkAccessManagerFactory::LocalOnlyNetworkAccessManagerFactory(QStringList ownFolders)
    : _ownFolders(ownFolders.isEmpty() ? defaultOwnFolders() : std::move(ownFolders))
{
}

QNetworkAccessManager* LocalOnlyNetworkAccessManagerFactory::create(QObject* parent)
{
    return new LocalOnlyNetworkAccessManager(_ownFolders, parent);
}
