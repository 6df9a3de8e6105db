#pragma once

#include <QObject>

// The four width classes every responsive view adapts to.
class WindowSizeClassClass {
    Q_GADGET
public:
    enum Value { compact, medium, expanded, large };
    Q_ENUM(Value)
};
using WindowSizeClass = WindowSizeClassClass::Value;

// The class of a width in logical pixels; a width that is not a number counts as large.
WindowSizeClass windowSizeClassFor(double width);

// A window lower than 600 logical pixels.
bool isShortHeight(double height);

// Helpers of a window size, as the views ask them.
struct WindowSizeInfo {
    double width = 0;
    double height = 0;

    WindowSizeClass windowSize() const { return windowSizeClassFor(width); }
    bool isCompact() const { return windowSize() == WindowSizeClass::compact; }
    bool isMedium() const { return windowSize() == WindowSizeClass::medium; }
    bool isExpanded() const { return windowSize() == WindowSizeClass::expanded; }
    bool isAtLeastExpanded() const { return windowSize() >= WindowSizeClass::expanded; }
    bool isShortHeight() const { return ::isShortHeight(height); }
};
