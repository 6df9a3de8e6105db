#include "account/presentation/account_qml_types.h"

#include "account/data/account_api.h"
#include "auth/application/auth_controller.h"
#include "core/registry/service_registry.h"

#include <QJSEngine>

namespace {

template <class T>
T* registered()
{
    T* controller = &ServiceRegistry::instance().find<T>();
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

} // namespace

ProfileController* ProfileControllerForeign::create(QQmlEngine*, QJSEngine*) { return registered<ProfileController>(); }

PasswordChangeController* PasswordChangeControllerForeign::create(QQmlEngine*, QJSEngine*)
{
    return registered<PasswordChangeController>();
}

UsageController* UsageControllerForeign::create(QQmlEngine*, QJSEngine*) { return registered<UsageController>(); }

AccountDeletion* AccountDeletionForeign::create(QQmlEngine*, QJSEngine*)
{
    // The engine owns it and deletes it with itself. The auth controller is looked up
    // when the account is gone, not before.
    return new AccountDeletion(ServiceRegistry::instance().find<AccountApi>(),
        [] { return ServiceRegistry::instance().find<AuthController>().logout(); });
}
