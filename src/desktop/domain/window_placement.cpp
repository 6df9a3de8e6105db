#include "desktop/domain/window_placement.h"

#include <algorithm>

namespace {

// A title bar's worth of the window must be visible, or the user cannot move it back.
constexpr int kMinVisible = 48;

bool reachable(const QRect& window, const QRect& screen)
{
    const QRect shown = window.intersected(screen);
    return shown.width() >= kMinVisible && shown.height() >= kMinVisible && window.top() >= screen.top()
        && window.top() < screen.bottom() - kMinVisible / 2;
}

} // namespace

WindowPlacement restoredPlacement(const SavedWindowState& saved, const QList<QRect>& availableScreens)
{
    WindowPlacement placement;
    placement.size = saved.normal.size();
    placement.maximized = saved.maximized;
    if (availableScreens.isEmpty())
        return placement;

    QRect target = availableScreens.first();
    for (const QRect& screen : availableScreens) {
        if (reachable(saved.normal, screen)) {
            placement.position = saved.normal.topLeft();
            target = screen;
            break;
        }
    }
    placement.size = placement.size.boundedTo(target.size());
    if (placement.position) {
        // Shrinking may leave it hanging over the edge: pull it back inside that screen.
        QPoint p = *placement.position;
        p.setX(std::clamp(p.x(), target.left(), target.right() + 1 - placement.size.width()));
        p.setY(std::clamp(p.y(), target.top(), target.bottom() + 1 - placement.size.height()));
        placement.position = p;
    }
    return placement;
}
