#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>

// The QML engine fetches nothing from the network by itself: an image or text that
// names an http:// address stays empty. It may read its own resources (qrc:),
// inline data (data:) and files in the app's own folders. Web views have rules of
// their own and do not go through here.
class LocalOnlyNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit LocalOnlyNetworkAccessManager(QStringList ownFolders, QObject* parent = nullptr);

    bool allows(const QUrl& url) const;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    QStringList _ownFolders;
};

class LocalOnlyNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    // Without folders: the app's data, cache and install folders.
    explicit LocalOnlyNetworkAccessManagerFactory(QStringList ownFolders = {});
    QNetworkAccessManager* create(QObject* parent) override;

private:
    QStringList _ownFolders;
};
