#pragma once

#include <QColor>
#include <QObject>

class OrvaneShellTheme;

// The named colours of the glass look. A value: views read it from the current
// theme and fall back to the light set when the theme carries none.
class OrvaneShellTokens {
    Q_GADGET
    Q_PROPERTY(QColor canvasTop MEMBER canvasTop)
    Q_PROPERTY(QColor canvasBottom MEMBER canvasBottom)
    Q_PROPERTY(QColor glassFill MEMBER glassFill)
    Q_PROPERTY(QColor glassFillStrong MEMBER glassFillStrong)
    Q_PROPERTY(QColor hairline MEMBER hairline)
    Q_PROPERTY(QColor windowTop MEMBER windowTop)
    Q_PROPERTY(QColor windowBottom MEMBER windowBottom)
    Q_PROPERTY(QColor sidebarTop MEMBER sidebarTop)
    Q_PROPERTY(QColor sidebarBottom MEMBER sidebarBottom)
    Q_PROPERTY(QColor pillTop MEMBER pillTop)
    Q_PROPERTY(QColor pillBottom MEMBER pillBottom)
    Q_PROPERTY(QColor ink MEMBER ink)
    Q_PROPERTY(QColor inkMuted MEMBER inkMuted)
    Q_PROPERTY(QColor surfaceRaised MEMBER surfaceRaised)
    Q_PROPERTY(QColor accent MEMBER accent)
    Q_PROPERTY(QColor accentSoft MEMBER accentSoft)
    Q_PROPERTY(QColor toolbarFill MEMBER toolbarFill)
    Q_PROPERTY(QColor toolbarBorder MEMBER toolbarBorder)
    Q_PROPERTY(QColor success MEMBER success)
    Q_PROPERTY(QColor danger MEMBER danger)
    Q_PROPERTY(QColor warning MEMBER warning)
    Q_PROPERTY(QColor subtle MEMBER subtle)
public:
    QColor canvasTop;
    QColor canvasBottom;
    QColor glassFill;
    QColor glassFillStrong;
    QColor hairline;
    QColor windowTop;
    QColor windowBottom;
    QColor sidebarTop;
    QColor sidebarBottom;
    QColor pillTop;
    QColor pillBottom;
    QColor ink;
    QColor inkMuted;
    QColor surfaceRaised;
    QColor accent;
    QColor accentSoft;
    QColor toolbarFill;
    QColor toolbarBorder;
    QColor success;
    QColor danger;
    QColor warning;
    QColor subtle;

    static const OrvaneShellTokens& light();
    static const OrvaneShellTokens& dark();

    // The token set of a theme, or the light set when the theme has none.
    static const OrvaneShellTokens& of(const OrvaneShellTheme* theme);

    // Every colour moved linearly towards other's; without another set, this set.
    OrvaneShellTokens lerp(const OrvaneShellTokens* other, double t) const;

    bool operator==(const OrvaneShellTokens& other) const;
    bool operator!=(const OrvaneShellTokens& other) const { return !(*this == other); }
};

// Linear mix of two colours in ARGB, t = 0 gives a, t = 1 gives b.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// The colour with its alpha replaced by opacity (0..1).
QColor withOpacity(const QColor& color, double opacity);

// Light text on dark backgrounds, dark text on light ones (the background counted opaque).
QColor resolveReadableForegroundColor(const QColor& background);
