/*
 * Runs two callbacks, reconnect and then refresh, on the first resume after the application was
 * hidden or paused. didChangeAppLifecycleState() keeps that history in one flag, fed by the
 * source's signal until onClose() drops the subscription.
 */
#include "chat/application/lifecycle_reconnector.h"

LifecycleReconnector::LifecycleReconnector(std::function<void()> reconnectNow, std::function<void()> refreshActiveSession,
    AppLifecycleSource* source, QObject* parent)
    : QObject(parent)
    , _reconnectNow(std::move(reconnectNow))
    , _refreshActiveSession(std::move(refreshActiveSession))
    , _source(source)
{
    if (source)
        _subscription = connect(source, &AppLifecycleSource::lifecycleStateChanged, this,
            &LifecycleReconnector::didChangeAppLifecycleState);
}

void LifecycleReconnector::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
        _wasBackgrounded = true;
        break;
    case AppLifecycleState::resumed:
        if (!_wasBackgrounded)
            break;
        // Cleared before the callbacks, so a resume that arrives while one of them runs does not
        // start them again.
        _wasBackgrounded = false;
        if (_reconnectNow)
            _reconnectNow();
        if (_refreshActiveSession)
            _refreshActiveSession();
        break;
    // These leave the flag alone: inactive then resumed does nothing, while paused, inactive,
    // resumed still reconnects.
    case AppLifecycleState::inactive:
    case AppLifecycleState::detached:
        break;
    }
}

void LifecycleReconnector::onClose()
{
    disconnect(_subscription);
}
