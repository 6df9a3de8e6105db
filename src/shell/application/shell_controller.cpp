/*
 * Keeps the shown destination and the sidebar flag, storing each new value before its change
 * signal goes out.
 */
#include "shell/application/shell_controller.h"

ShellController::ShellController(QObject* parent)
    : QObject(parent)
{
}

void ShellController::select(ShellDestination destination)
{
    if (destination == _destination)
        return;
    _destination = destination;
    emit destinationChanged();
}

void ShellController::selectIndex(int index)
{
    // Only 0 to 2 name a destination; -1 or 3 leaves the selection as it is.
    if (index < 0 || index >= kDestinationCount)
        return;
    select(ShellDestination(index));
}

void ShellController::toggleSidebar()
{
    _sidebarVisible = !_sidebarVisible;
    emit sidebarVisibleChanged();
}

void ShellController::hideSidebar()
{
    if (!_sidebarVisible)
        return;
    _sidebarVisible = false;
    emit sidebarVisibleChanged();
}
