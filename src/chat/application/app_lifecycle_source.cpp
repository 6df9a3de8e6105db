/*
 * Translates Qt application and window notifications into one lifecycleStateChanged signal.
 * Application states map one to one, while two window facts, minimised and not visible, are merged
 * into a single hidden state that is reported when it changes.
 */
#include "chat/application/app_lifecycle_source.h"

bool AppLifecycleSource::watchApplication(QObject* application)
{
    // The signal is looked up by its text signature and connected in string form, so the object's
    // class need not be known here; a missing signal gives false without an attempt to connect.
    if (!application || application->metaObject()->indexOfSignal("applicationStateChanged(Qt::ApplicationState)") < 0)
        return false;
    return bool(connect(application, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
        SLOT(applyApplicationState(Qt::ApplicationState))));
}

bool AppLifecycleSource::watchWindow(QObject* window)
{
    if (!window)
        return false;
    const QMetaObject* meta = window->metaObject();
    // Both signals are checked before either is connected, so an unsuitable object is not left
    // half attached.
    if (meta->indexOfSignal("windowStateChanged(Qt::WindowState)") < 0 || meta->indexOfSignal("visibleChanged(bool)") < 0)
        return false;
    const bool state = connect(window, SIGNAL(windowStateChanged(Qt::WindowState)), this, SLOT(applyWindowState(Qt::WindowState)));
    const bool visible = connect(window, SIGNAL(visibleChanged(bool)), this, SLOT(applyWindowVisible(bool)));
    return state && visible;
}

void AppLifecycleSource::applyApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive: emit lifecycleStateChanged(AppLifecycleState::resumed); break;
    case Qt::ApplicationInactive: emit lifecycleStateChanged(AppLifecycleState::inactive); break;
    case Qt::ApplicationHidden: emit lifecycleStateChanged(AppLifecycleState::hidden); break;
    case Qt::ApplicationSuspended: emit lifecycleStateChanged(AppLifecycleState::paused); break;
    }
}

void AppLifecycleSource::_windowChanged(bool wasHidden)
{
    // Minimising a visible window emits hidden; hiding it as well emits nothing; showing it while
    // still minimised emits nothing; restoring it then emits resumed.
    const bool hidden = _windowHidden || _windowMinimized;
    if (hidden == wasHidden)
        return;
    emit lifecycleStateChanged(hidden ? AppLifecycleState::hidden : AppLifecycleState::resumed);
}

void AppLifecycleSource::applyWindowState(Qt::WindowState state)
{
    // Must be read before the field below changes, or no transition would be seen.
    const bool wasHidden = _windowHidden || _windowMinimized;
    _windowMinimized = state == Qt::WindowMinimized;
    _windowChanged(wasHidden);
}

void AppLifecycleSource::applyWindowVisible(bool visible)
{
    const bool wasHidden = _windowHidden || _windowMinimized;
    _windowHidden = !visible;
    _windowChanged(wasHidden);
}
