#pragma once

#include <QObject>
#include <QPointer>

class AppLifecycleStateClass {
    Q_GADGET
public:
    enum Value { resumed, inactive, hidden, paused, detached };
    Q_ENUM(Value)
};
using AppLifecycleState = AppLifecycleStateClass::Value;

// The application's lifecycle as the chat engine sees it: the GUI application's
// state and the main window's visibility (minimised counts as hidden). It links
// against nothing graphical: it attaches to those objects by their signals, so a
// headless run or a test can drive it through the slots or a stand-in object.
class AppLifecycleSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows applicationStateChanged(Qt::ApplicationState) when the object has
    // it (a QGuiApplication); returns whether it does.
    bool watchApplication(QObject* application);
    // Follows windowStateChanged(Qt::WindowState) and visibleChanged(bool) of a
    // QWindow (or anything with those signals); returns whether both exist.
    bool watchWindow(QObject* window);

public slots:
    void applyApplicationState(Qt::ApplicationState state);
    void applyWindowState(Qt::WindowState state);
    void applyWindowVisible(bool visible);

signals:
    void lifecycleStateChanged(AppLifecycleStateClass::Value state);

private:
    bool _windowHidden = false;
    bool _windowMinimized = false;
    void _windowChanged(bool wasHidden);
};
