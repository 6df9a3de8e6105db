/*
 * Wires the desktop notifier into the service registry and connects it to the chat.
 * registerServices must run before watchChat, which looks the notifier up along with the chat
 * controller.
 */
#include "desktop/application/desktop_bindings.h"

#include "chat/application/chat_controller.h"
#include "core/registry/service_registry.h"
#include "desktop/application/desktop_notifier.h"
#include "desktop/data/freedesktop_notifications.h"
#include "desktop/domain/app_identity.h"
#include "sessions/application/sessions_controller.h"

#include <QCoreApplication>

void DesktopBindings::registerServices(std::shared_ptr<PreferencesStore> prefs)
{
    // A plain pointer is enough here: the notifier's constructor makes itself the parent and so
    // the owner.
    auto* service = new FreedesktopNotifications([] { return QDBusConnection::sessionBus(); },
        appIdentity::displayName(), appIdentity::applicationId(), appIdentity::applicationId());
    ServiceRegistry::instance().put(std::make_unique<DesktopNotifier>(std::move(prefs), service), true);
}

void DesktopBindings::watchChat()
{
    auto& registry = ServiceRegistry::instance();
    registry.find<DesktopNotifier>().watch(registry.find<ChatController>(), [](const QString& sessionId) {
        // Looked up on each call, so the sessions controller is needed only once a title is asked
        // for.
        auto& sessions = ServiceRegistry::instance().find<SessionsController>();
        return sessions.resolveTitle(QCoreApplication::translate("DesktopNotifier", "New conversation"), sessionId,
            QCoreApplication::translate("DesktopNotifier", "WeChat Channel"));
    });
}
