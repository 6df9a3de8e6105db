#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariant>

// What every web view of the app asks before it starts and when a page's
// certificate is not trusted by the engine.
class WebViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // False when web views must not be created (no runtime, or root with the sandbox on).
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool blockedAsRoot READ blockedAsRoot CONSTANT)
public:
    using QObject::QObject;

    bool available() const;
    bool blockedAsRoot() const;

    // Accepts the error (the web view's certificate error, as QML hands it over) only
    // for a chain that leads to an authority given with --ca-cert; rejects it
    // otherwise. Returns whether it was accepted.
    Q_INVOKABLE bool answerCertificateError(QVariant error) const;
};
