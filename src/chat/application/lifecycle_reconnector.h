#pragma once

#include "chat/application/app_lifecycle_source.h"
#include "core/registry/lifecycle.h"

#include <QObject>
#include <QPointer>
#include <functional>

// Revives the connection and reloads the open conversation when the application
// comes back to the foreground after it was hidden or paused.
class LifecycleReconnector : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // Subscribes to the source at once (when one is given).
    LifecycleReconnector(std::function<void()> reconnectNow, std::function<void()> refreshActiveSession,
        AppLifecycleSource* source = nullptr, QObject* parent = nullptr);

    bool wasBackgrounded() const { return _wasBackgrounded; }
    // The source it listens to; the application adds its main window to it.
    AppLifecycleSource* source() const { return _source; }

    void didChangeAppLifecycleState(AppLifecycleState state);

    void onClose() override;

private:
    std::function<void()> _reconnectNow;
    std::function<void()> _refreshActiveSession;
    QPointer<AppLifecycleSource> _source;
    QMetaObject::Connection _subscription;
    bool _wasBackgrounded = false;
};
