#pragma once

#include "core/registry/lifecycle.h"

#include <QObject>
#include <QString>

class ShellDestinationClass {
    Q_GADGET
public:
    enum Value { conversations, account, wechat };
    Q_ENUM(Value)
};
using ShellDestination = ShellDestinationClass::Value;

// Which destination the shell shows and whether its sidebar is open. Not stored:
// every start begins with the conversations and a closed sidebar.
class ShellController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(ShellDestinationClass::Value destination READ destination NOTIFY destinationChanged)
    // The destination as its position in the sidebar (0 conversations, 1 account, 2 wechat), for views.
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY destinationChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
public:
    explicit ShellController(QObject* parent = nullptr);

    ShellDestination destination() const { return _destination; }
    int destinationIndex() const { return int(_destination); }
    bool sidebarVisible() const { return _sidebarVisible; }

    void select(ShellDestination destination);
    // select() for views, by sidebar position; positions out of range are ignored.
    Q_INVOKABLE void selectIndex(int index);
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void hideSidebar();

    static constexpr int kDestinationCount = 3;

signals:
    void destinationChanged();
    void sidebarVisibleChanged();

private:
    ShellDestination _destination = ShellDestination::conversations;
    bool _sidebarVisible = false;
};
