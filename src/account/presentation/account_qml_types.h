#pragma once

// The account controllers as QML singletons of Orvane.Account: the instances in the
// service registry (made at the first lookup); QML never owns them.

#include "account/application/account_deletion.h"
#include "account/application/password_change_controller.h"
#include "account/application/profile_controller.h"
#include "account/application/usage_controller.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

struct ProfileControllerForeign {
    Q_GADGET
    QML_FOREIGN(ProfileController)
    QML_NAMED_ELEMENT(ProfileController)
    QML_SINGLETON
public:
    static ProfileController* create(QQmlEngine*, QJSEngine*);
};

struct PasswordChangeControllerForeign {
    Q_GADGET
    QML_FOREIGN(PasswordChangeController)
    QML_NAMED_ELEMENT(PasswordChangeController)
    QML_SINGLETON
public:
    static PasswordChangeController* create(QQmlEngine*, QJSEngine*);
};

struct UsageControllerForeign {
    Q_GADGET
    QML_FOREIGN(UsageController)
    QML_NAMED_ELEMENT(UsageController)
    QML_SINGLETON
public:
    static UsageController* create(QQmlEngine*, QJSEngine*);
};

// One per engine, over the registry's account API and auth controller.
struct AccountDeletionForeign {
    Q_GADGET
    QML_FOREIGN(AccountDeletion)
    QML_NAMED_ELEMENT(AccountDeletion)
    QML_SINGLETON
public:
    static AccountDeletion* create(QQmlEngine*, QJSEngine*);
};
