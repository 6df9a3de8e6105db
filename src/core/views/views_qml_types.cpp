/*
 * Serves window sizes, timestamp formatting and the notification center to QML. A
 * WindowSizeAttached object follows the window of its item, or the window it is attached to, and
 * emits changed() only when the width or height differs from the last one.
 */
#include "core/views/views_qml_types.h"

#include "core/format/format_timestamp.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QQuickWindow>

WindowSizeAttached::WindowSizeAttached(QObject* attachee)
    : QObject(attachee)
{
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::windowChanged, this, &WindowSizeAttached::_follow);
        _follow(item->window());
    } else if (auto* window = qobject_cast<QQuickWindow*>(attachee)) {
        _follow(window);
    }
}

QString WindowSizeAttached::windowSizeName() const
{
    // windowSize() is the index here, so the names must keep the order of the enum values.
    static const char* names[] = { "compact", "medium", "expanded", "large" };
    return QString::fromLatin1(names[windowSize()]);
}

void WindowSizeAttached::_follow(QQuickWindow* window)
{
    // Cuts the connections to the former window, so its resizes no longer reach _update.
    if (_window)
        disconnect(_window, nullptr, this, nullptr);
    _window = window;
    if (_window) {
        connect(_window, &QWindow::widthChanged, this, &WindowSizeAttached::_update);
        connect(_window, &QWindow::heightChanged, this, &WindowSizeAttached::_update);
    }
    _update();
}

void WindowSizeAttached::_update()
{
    // Without a window the size counts as 0 by 0.
    WindowSizeInfo next;
    if (_window) {
        next.width = _window->width();
        next.height = _window->height();
    }
    if (next.width == _info.width && next.height == _info.height)
        return;
    _info = next;
    emit changed();
}

QString OrvaneFormatQml::formatTimestamp(const QString& text) const
{
    return ::formatTimestamp(text);
}

NotificationCenter* NotificationCenterForeign::create(QQmlEngine*, QJSEngine*)
{
    auto* center = &NotificationCenter::instance();
    // The center is a static C++ object, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(center, QJSEngine::CppOwnership);
    return center;
}
