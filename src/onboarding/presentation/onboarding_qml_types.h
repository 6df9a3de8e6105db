#pragma once

// The onboarding controller as a QML singleton of Orvane.Onboarding, and the
// picture reader behind the scan button.

#include "onboarding/application/onboarding_controller.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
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
    // { url: the invite's URL or "", problem: "" | "unreadable" | "noInvite" }.
    Q_INVOKABLE QVariantMap readInvite(const QUrl& file) const;
};
