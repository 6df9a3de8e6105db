/*
 * Sorts window sizes by fixed limits, where a limit belongs to the class above it: 599.5 is
 * compact, 600 is medium.
 */
#include "core/layout/window_size_class.h"

#include <cmath>

WindowSizeClass windowSizeClassFor(double width)
{
    if (std::isnan(width))
        return WindowSizeClass::large;
    if (width < 600)
        return WindowSizeClass::compact;
    if (width < 840)
        return WindowSizeClass::medium;
    if (width < 1200)
        return WindowSizeClass::expanded;
    return WindowSizeClass::large;
}

bool isShortHeight(double height)
{
    return height < 600;
}
