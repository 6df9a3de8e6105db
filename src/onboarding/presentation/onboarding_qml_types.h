#pragma once

// The onboarding controller as a QML singleton of Orvane.Onboarding, and the
// picture reader behind the scan button.

#include "onboarding/application/onboarding_controller.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct OnboardingControllerForeign {
    Q_GADGET
    QML_FOREIGN(OnboardingController)
    QML_NAMED_ELEMENT(OnboardingController)
    QML_SINGLETON
public:
    static OnboardingController* create(QQmlEngine*, QJSEngine*);
};

class InviteQrReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The invite's URL found in the image file, or an empty text.
    Q_INVOKABLE QString inviteUrlFromImage(const QUrl& file) const;
};
