/*
 * Shows desktop notifications through asynchronous D-Bus calls and maps the server's signals back
 * to the caller's keys. A text enters _waiting in show(), stays there until the server's
 * capabilities are known and no call is out for its key, and leaves through _send(). The id in the
 * reply goes into _idByKey, which lets a later text replace the shown one and lets clicks and
 * closings be matched. Failures end in _unavailable(), which logs only the first.
 */
#include "desktop/data/freedesktop_notifications.h"

#include "core/logging/debug_print.h"
#include "desktop/domain/notification_policy.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

} // namespace

FreedesktopNotifications::FreedesktopNotifications(BusOpener openBus, QString appName, QString appIcon,
    QString desktopEntry, QObject* parent)
    : QObject(parent)
    , _openBus(std::move(openBus))
    , _log(debugPrint)
    , _appName(std::move(appName))
    , _appIcon(std::move(appIcon))
    , _desktopEntry(std::move(desktopEntry))
{
}

bool FreedesktopNotifications::_ensureBus()
{
    // The opener runs once: its connection is kept even when it is not connected, and later calls
    // only ask isConnected() again.
    if (!_bus) {
        _bus = _openBus();
        if (_bus->isConnected()) {
            // Any sender: the ids we keep tell our notifications from other apps'.
            _bus->connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(_onActionInvoked(uint,QString)));
            _bus->connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(_onClosed(uint,uint)));
        }
    }
    return _bus->isConnected();
}

void FreedesktopNotifications::show(const QString& key, const QString& summary, const QString& body,
    const QString& openLabel)
{
    if (!_ensureBus()) {
        _unavailable(QStringLiteral("no session bus"));
        return;
    }
    // Inserting under the same key overwrites, so of several texts that arrive while a call is out
    // only the last is sent.
    _waiting.insert(key, Pending { summary, body, openLabel });
    if (!_bodyMarkup) {
        _withCapabilities();
        return;
    }
    // The id to replace is known only after the reply. A second Notify sent before that would
    // still carry 0 and open another notification, so the text waits for the reply handler in
    // _send().
    if (!_inFlight.value(key))
        _send(key, _waiting.take(key));
}

void FreedesktopNotifications::_withCapabilities()
{
    if (_askingCapabilities)
        return;
    _askingCapabilities = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        _askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *w;
        // The queued texts are dropped, but _bodyMarkup stays unset, so the next show() asks for
        // the capabilities again.
        if (reply.isError()) {
            _waiting.clear();
            _unavailable(reply.error().message());
            return;
        }
        _bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        // The loop runs over a copy of the keys because take() changes _waiting.
        const QStringList keys = _waiting.keys();
        for (const QString& key : keys) {
            if (!_inFlight.value(key))
                _send(key, _waiting.take(key));
        }
    });
}

void FreedesktopNotifications::_send(const QString& key, const Pending& what)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), _desktopEntry);
    const QString body = _bodyMarkup.value_or(true) ? notificationPolicy::escapeBodyMarkup(what.body) : what.body;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // An id of 0 asks for a new notification, a known one replaces it; -1 leaves the timeout to
    // the server.
    call << _appName << _idByKey.value(key, 0u) << _appIcon << what.summary << body
         << QStringList { kDefaultAction, what.openLabel } << hints << qint32(-1);
    _inFlight.insert(key, true);
    auto* watcher = new QDBusPendingCallWatcher(_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        _inFlight.remove(key);
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            _waiting.remove(key);
            _unavailable(reply.error().message());
            return;
        }
        _idByKey.insert(key, reply.value());
        // A newer text arrived while this one was out: it replaces the one just shown.
        if (_waiting.contains(key))
            _send(key, _waiting.take(key));
    });
}

void FreedesktopNotifications::_onActionInvoked(uint id, const QString& action)
{
    if (action != kDefaultAction)
        return;
    // Reverse lookup by value: an id that belongs to another app finds no key and is ignored.
    const QString key = _idByKey.key(id);
    if (!key.isEmpty())
        emit activated(key);
}

void FreedesktopNotifications::_onClosed(uint id, uint /*reason*/)
{
    // Once the id is forgotten, the next show() for this key starts a new notification with id 0.
    const QString key = _idByKey.key(id);
    if (!key.isEmpty())
        _idByKey.remove(key);
}

void FreedesktopNotifications::_unavailable(const QString& why)
{
    if (_toldUnavailable)
        return;
    _toldUnavailable = true;
    if (_log)
        _log(QStringLiteral("[desktop] desktop notifications unavailable: ") + why);
}
