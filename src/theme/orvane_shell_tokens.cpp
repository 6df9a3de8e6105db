/*
 * Defines the light and dark token sets and the colour arithmetic used on them. The member-wise
 * operations, lerp and equality, walk one list of member pointers instead of naming each colour,
 * so that list decides which tokens take part. The free functions mix colours, replace alpha and
 * choose a readable text colour.
 */
#include "theme/orvane_shell_tokens.h"

#include "theme/orvane_shell_theme.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

OrvaneShellTokens makeLight()
{
    // Each member starts as an invalid colour, so a new token needs a value here and in makeDark.
    OrvaneShellTokens t;
    t.canvasTop = argb(0xFFF1F0F6);
    t.canvasBottom = argb(0xFFE3E8F1);
    t.glassFill = argb(0xB0EEF1F7);
    t.glassFillStrong = argb(0xC0E8EDF6);
    t.hairline = argb(0x55FFFFFF);
    t.windowTop = argb(0xB8FFFFFF);
    t.windowBottom = argb(0xB0EEF1F7);
    t.sidebarTop = argb(0xFFFAFBFD);
    t.sidebarBottom = argb(0xF0E6EAF3);
    t.pillTop = argb(0xC8FFFFFF);
    t.pillBottom = argb(0xF5E6EAF3);
    t.ink = argb(0xFF191D29);
    t.inkMuted = argb(0xFF646D7E);
    t.surfaceRaised = argb(0xFFE6EAF3);
    t.accent = argb(0xFF556177);
    t.accentSoft = argb(0xFFE1DDED);
    t.toolbarFill = argb(0xFFF3F5F9);
    t.toolbarBorder = argb(0xFFD8DFEA);
    t.success = argb(0xFF16A34A);
    t.danger = argb(0xFFDC2626);
    t.warning = argb(0xFFD97706);
    t.subtle = argb(0xFF667085);
    return t;
}

OrvaneShellTokens makeDark()
{
    OrvaneShellTokens t;
    t.canvasTop = argb(0xFF0A0D15);
    t.canvasBottom = argb(0xFF080B12);
    t.glassFill = argb(0x99141827);
    t.glassFillStrong = argb(0xB81B2030);
    t.hairline = argb(0x1CF4F7FF);
    t.windowTop = argb(0xF00A0D15);
    t.windowBottom = argb(0xEE0C1018);
    t.sidebarTop = argb(0xFF171C25);
    t.sidebarBottom = argb(0xFF111620);
    t.pillTop = argb(0xCC30384D);
    t.pillBottom = argb(0xCC202737);
    t.ink = argb(0xFFF3F6FC);
    t.inkMuted = argb(0xFFB4BBCC);
    t.surfaceRaised = argb(0xFF181D2B);
    t.accent = argb(0xFF3C445A);
    t.accentSoft = argb(0xFF232838);
    t.toolbarFill = argb(0xFF222833);
    t.toolbarBorder = argb(0x1AFFFFFF);
    t.success = argb(0xFF4ADE80);
    t.danger = argb(0xFFFCA5A5);
    t.warning = argb(0xFFFBBF24);
    t.subtle = argb(0xFF7B8598);
    return t;
}

// Every token, in table order, for the member-wise operations.
constexpr QColor OrvaneShellTokens::*kAll[] = {
    &OrvaneShellTokens::canvasTop, &OrvaneShellTokens::canvasBottom, &OrvaneShellTokens::glassFill,
    &OrvaneShellTokens::glassFillStrong, &OrvaneShellTokens::hairline, &OrvaneShellTokens::windowTop,
    &OrvaneShellTokens::windowBottom, &OrvaneShellTokens::sidebarTop, &OrvaneShellTokens::sidebarBottom,
    &OrvaneShellTokens::pillTop, &OrvaneShellTokens::pillBottom, &OrvaneShellTokens::ink,
    &OrvaneShellTokens::inkMuted, &OrvaneShellTokens::surfaceRaised, &OrvaneShellTokens::accent,
    &OrvaneShellTokens::accentSoft, &OrvaneShellTokens::toolbarFill, &OrvaneShellTokens::toolbarBorder,
    &OrvaneShellTokens::success, &OrvaneShellTokens::danger, &OrvaneShellTokens::warning,
    &OrvaneShellTokens::subtle,
};
// Checks the length of the list only. A token added to the class but not to kAll passes this
// check, yet lerp would leave it invalid and equality would ignore it.
static_assert(std::size(kAll) == 22);

int lerpChannel(int a, int b, double t)
{
    // Rounds to the nearest step and clamps, so t may lie outside 0..1: from 100 to 200, t = 0.25
    // gives 125 and t = 2 gives 300, cut to 255.
    return std::clamp(int(std::lround(a + (b - a) * t)), 0, 255);
}

} // namespace

const OrvaneShellTokens& OrvaneShellTokens::light()
{
    static const OrvaneShellTokens tokens = makeLight();
    return tokens;
}

const OrvaneShellTokens& OrvaneShellTokens::dark()
{
    static const OrvaneShellTokens tokens = makeDark();
    return tokens;
}

const OrvaneShellTokens& OrvaneShellTokens::of(const OrvaneShellTheme* theme)
{
    // Both a null theme and a theme without tokens lead to the light set. Otherwise the reference
    // points into the theme and lives no longer than its tokens do.
    if (theme && theme->tokens)
        return *theme->tokens;
    return light();
}

OrvaneShellTokens OrvaneShellTokens::lerp(const OrvaneShellTokens* other, double t) const
{
    if (!other)
        return *this;
    OrvaneShellTokens out;
    for (auto member : kAll)
        out.*member = lerpColor(this->*member, other->*member, t);
    return out;
}

bool OrvaneShellTokens::operator==(const OrvaneShellTokens& other) const
{
    // Compares the 8-bit ARGB values, so differences in how QColor stores a colour do not count.
    for (auto member : kAll)
        if ((this->*member).rgba() != (other.*member).rgba())
            return false;
    return true;
}

QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    // Channels are mixed without premultiplying by alpha. Going halfway from opaque white to
    // Qt::transparent, which is black at alpha 0, gives 128 in all four channels, a grey and not a
    // fainter white.
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
        lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QColor withOpacity(const QColor& color, double opacity)
{
    QColor out = color;
    // Values outside 0..1 are clamped first, so 1.3 gives an opaque colour.
    out.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return out;
}

QColor resolveReadableForegroundColor(const QColor& background)
{
    const QColor opaque(background.red(), background.green(), background.blue());
    // Relative luminance; the squared-offset threshold leans towards light text on mid tones.
    auto channel = [](int c) {
        // Undoes the sRGB transfer curve, since the luminance weights below apply to linear light.
        const double s = c / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double luminance
        = 0.2126 * channel(opaque.red()) + 0.7152 * channel(opaque.green()) + 0.0722 * channel(opaque.blue());
    // Equivalent to a luminance of at most about 0.337. Mid grey 128 has about 0.216, and 0.266
    // squared is 0.071, so it gets light text.
    const bool dark = (luminance + 0.05) * (luminance + 0.05) <= 0.15;
    return dark ? QColor::fromRgba(0xFFF4F6FB) : QColor::fromRgba(0xFF141926);
}
