#pragma once

#include <QObject>
#include <QString>

// Start-up facts the views need: where the policy pages live. They are on the
// default server, or on the server given for this run.
class AppConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString privacyUrl MEMBER privacyUrl CONSTANT)
    Q_PROPERTY(QString termsUrl MEMBER termsUrl CONSTANT)
public:
    using QObject::QObject;
    QString privacyUrl;
    QString termsUrl;
};

// Makes the controllers that have no QML module of their own reachable from QML as
// singletons of "Orvane.Services". An empty server override keeps the built-in policy pages.
void registerQmlServices(const QString& serverOverride = QString());
