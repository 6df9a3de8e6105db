/*
 * Derives the brand header's sizes from the sidebar width, and page insets from the rail inset.
 */
#include "theme/orvane_sidebar_geometry.h"

#include <algorithm>

OrvaneSidebarGeometry OrvaneSidebarGeometry::forWidth(double width, bool withRail)
{
    OrvaneSidebarGeometry g;
    // Computed first because the header height and both gaps build on it. Width 220 gives 26.4,
    // raised to 28.
    g.markSize = std::clamp(0.12 * width, 28.0, 32.0);
    g.titleSize = std::clamp(0.078 * width, 18.0, 21.0);
    g.headerHeight = std::clamp(g.markSize + 2, 30.0, 36.0);
    g.leadingGap = std::clamp((18 - g.markSize) / 2 + 10, 8.0, 14.0);
    g.markToTitleGap = std::clamp(38 - g.leadingGap - g.markSize, 8.0, 16.0);
    g.railInset = withRail ? 21 : 0;
    g.railWidth = withRail ? 84 : 0;
    return g;
}

double OrvaneSidebarGeometry::contentRailInset()
{
    return forWidth(220, true).railInset;
}

double OrvaneSidebarGeometry::headerTextInset()
{
    return contentRailInset() + 32 + 12;
}

double OrvaneSidebarGeometry::pageHeaderInset()
{
    // With the fixed inset of 21, the header text starts at 65 and this gives 49.
    return std::clamp(headerTextInset() - 16, 0.0, 160.0);
}
