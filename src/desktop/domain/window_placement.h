#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// The main window's last normal geometry and whether it was maximised.
struct SavedWindowState {
    QRect normal;
    bool maximized = false;
};

// Where a restored window goes on the screens there are now.
struct WindowPlacement {
    QSize size;
    std::optional<QPoint> position; // nothing: let the window manager place it
    bool maximized = false;
};

// Keeps the saved position only while enough of the window stays on one of the
// screens to grab it; the size never exceeds the screen it lands on.
WindowPlacement restoredPlacement(const SavedWindowState& saved, const QList<QRect>& availableScreens);
