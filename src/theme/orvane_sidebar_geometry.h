#pragma once

#include <QObject>

// Sizes of the sidebar's brand header for a sidebar width, clamped so the mark
// and title stay legible from the narrow drawer to the wide one.
class OrvaneSidebarGeometry {
    Q_GADGET
    Q_PROPERTY(double markSize MEMBER markSize)
    Q_PROPERTY(double titleSize MEMBER titleSize)
    Q_PROPERTY(double headerHeight MEMBER headerHeight)
    Q_PROPERTY(double leadingGap MEMBER leadingGap)
    Q_PROPERTY(double markToTitleGap MEMBER markToTitleGap)
    Q_PROPERTY(double railInset MEMBER railInset)
    Q_PROPERTY(double railWidth MEMBER railWidth)
public:
    double markSize = 0;
    double titleSize = 0;
    double headerHeight = 0;
    double leadingGap = 0;
    double markToTitleGap = 0;
    double railInset = 0;
    double railWidth = 0;

    static OrvaneSidebarGeometry forWidth(double width, bool withRail);

    // Where page content lines up with the sidebar's header text.
    static double contentRailInset();
    static double headerTextInset();
    static double pageHeaderInset();
};
