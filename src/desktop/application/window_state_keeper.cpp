/*
 * Follows the main window's geometry and state, stores them as preferences and applies them at the
 * next start. _track keeps _normal and _maximized current from the window's signals, save() writes
 * both, and restore() reads them through saved(). The normal geometry is kept apart from the
 * maximised flag, so a window that comes back maximised still has a size to return to.
 */
#include "desktop/application/window_state_keeper.h"

#include "core/logging/debug_print.h"
#include "core/prefs/preferences_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

WindowStateKeeper::WindowStateKeeper(std::shared_ptr<PreferencesStore> prefs, QWindow* window, QObject* parent)
    : QObject(parent)
    , _prefs(std::move(prefs))
    , _window(window)
{
    if (!_window)
        return;
    // Starting values, so that save() has something to write even if the window does not change.
    _normal = _window->geometry();
    _maximized = _window->windowStates().testFlag(Qt::WindowMaximized);
    for (auto signal : { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(_window, signal, this, &WindowStateKeeper::_track);
    connect(_window, &QWindow::windowStateChanged, this, &WindowStateKeeper::_track);
}

// Expects "x,y,width,height", such as "100,80,1200,700". A wrong count, a part that is no number,
// or a size of zero or less counts as nothing saved; a negative x or y is accepted, as screens can
// lie left of or above the main one.
std::optional<SavedWindowState> WindowStateKeeper::saved() const
{
    const std::optional<QString> geometry = _prefs->getString(kGeometryKey);
    if (!geometry)
        return std::nullopt;
    const QStringList parts = geometry->split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return SavedWindowState { QRect(values[0], values[1], values[2], values[3]), _prefs->getBool(kMaximizedKey).value_or(false) };
}

void WindowStateKeeper::restore()
{
    const std::optional<SavedWindowState> state = saved();
    if (!_window || !state)
        return;
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const WindowPlacement placement = restoredPlacement(*state, screens);
    // A saved size below the window's minimum is raised to it: 300x200 with a minimum of 400x300
    // gives 400x300.
    const QSize size = placement.size.expandedTo(_window->minimumSize());
    // Without a position only the size is applied, and placing the window is left to the system.
    if (placement.position)
        _window->setGeometry(QRect(*placement.position, size));
    else
        _window->resize(size);
    // Must come before maximising, so that the normal geometry is the restored one and not the
    // whole screen.
    _normal = _window->geometry();
    if (placement.maximized)
        _window->setWindowStates(Qt::WindowMaximized);
}

void WindowStateKeeper::save()
{
    if (!_window)
        return;
    // Picks up the latest state directly, in case a change came without a signal handled so far.
    _track();
    // A rectangle without positive width and height is not written, so the values saved earlier
    // remain.
    if (!_normal.isValid())
        return;
    try {
        _prefs->setString(kGeometryKey, QStringLiteral("%1,%2,%3,%4").arg(_normal.x()).arg(_normal.y()).arg(_normal.width()).arg(_normal.height()));
        _prefs->setBool(kMaximizedKey, _maximized);
    } catch (const PreferencesError& e) {
        debugPrint(QStringLiteral("[desktop] window state not saved: ") + QString::fromUtf8(e.what()));
    }
}

void WindowStateKeeper::_track()
{
    if (!_window)
        return;
    const Qt::WindowStates states = _window->windowStates();
    if (states.testFlag(Qt::WindowMinimized))
        return; // keep what it was before it went down
    _maximized = states.testFlag(Qt::WindowMaximized);
    // A window of 1200x700 that is then maximised keeps 1200x700 here, with _maximized true. Full
    // screen is left out too, as its geometry is the screen's.
    if (!_maximized && !states.testFlag(Qt::WindowFullScreen))
        _normal = _window->geometry();
}
