/*
 * Declares what QML sees of the window's size class, a text formatter and the notification centre.
 * Each item that uses `WindowSize` gets its own WindowSizeAttached, whose getters all read one
 * stored WindowSizeInfo, so the properties agree with each other at any moment. The formatter and
 * the notification centre are registered as singletons instead.
 */
#pragma once

#include "core/layout/window_size_class.h"
#include "core/views/notification_center.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;
class QQuickWindow;

// `WindowSize.isCompact` and friends on any item: the size class of the window the item is shown in.
class WindowSizeAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    // 0 compact, 1 medium, 2 expanded, 3 large.
    Q_PROPERTY(int windowSize READ windowSize NOTIFY changed)
    Q_PROPERTY(QString windowSizeName READ windowSizeName NOTIFY changed)
    Q_PROPERTY(bool isCompact READ isCompact NOTIFY changed)
    Q_PROPERTY(bool isMedium READ isMedium NOTIFY changed)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(bool isAtLeastExpanded READ isAtLeastExpanded NOTIFY changed)
    Q_PROPERTY(bool isShortHeight READ isShortHeight NOTIFY changed)
public:
    explicit WindowSizeAttached(QObject* attachee);

    double width() const { return _info.width; }
    double height() const { return _info.height; }
    // The cast turns the enum into a plain number, so QML can compare it with the 0 to 3 listed
    // above.
    int windowSize() const { return int(_info.windowSize()); }
    QString windowSizeName() const;
    bool isCompact() const { return _info.isCompact(); }
    bool isMedium() const { return _info.isMedium(); }
    bool isExpanded() const { return _info.isExpanded(); }
    bool isAtLeastExpanded() const { return _info.isAtLeastExpanded(); }
    bool isShortHeight() const { return _info.isShortHeight(); }

    // The class of any width (ResponsiveBuilder asks with its own width).
    Q_INVOKABLE int classFor(double width) const { return int(windowSizeClassFor(width)); }

signals:
    // Every property above names this as its notify signal, so one emission makes all bindings
    // read again. _info must therefore hold the new values before it is emitted.
    void changed();

private:
    void _follow(QQuickWindow* window);
    void _update();

    // Becomes null by itself when the window is destroyed, which can happen while the item lives
    // on.
    QPointer<QQuickWindow> _window;
    WindowSizeInfo _info;
};

class WindowSizeQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowSize)
    QML_UNCREATABLE("WindowSize is an attached property")
    QML_ATTACHED(WindowSizeAttached)
public:
    // The QML engine calls this the first time an item uses the attached type and keeps the result
    // for later uses.
    static WindowSizeAttached* qmlAttachedProperties(QObject* object) { return new WindowSizeAttached(object); }
};

// Formatting helpers for views.
class OrvaneFormatQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrvaneFormat)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString formatTimestamp(const QString& text) const;
};

// The process-wide transient notifications.
struct NotificationCenterForeign {
    // Holds no data: it carries the QML registration for NotificationCenter, whose own declaration
    // needs no QML macros this way.
    Q_GADGET
    QML_FOREIGN(NotificationCenter)
    QML_NAMED_ELEMENT(Notifications)
    QML_SINGLETON
public:
    // The engine calls this factory to get the singleton instead of constructing one.
    static NotificationCenter* create(QQmlEngine*, QJSEngine*);
};
