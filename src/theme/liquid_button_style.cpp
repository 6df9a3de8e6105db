/*
 * Works out the colours, border and shadow of a button from its variant, its interaction state,
 * the token set and the brightness. A variant name from outside is first mapped to the enum, then
 * one switch fills in a look that starts out transparent and borderless. What a branch leaves
 * alone keeps the defaults of OrvaneButtonLook.
 */
#include "theme/liquid_button_style.h"

namespace {

const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 scaled by
// 0.48 ends at 0.24.
QColor scaledAlpha(const QColor& c, double factor)
{
    return withOpacity(c, c.alphaF() * factor);
}

} // namespace

OrvaneLiquidButtonVariant liquidButtonVariantFromName(const QString& name)
{
    // The comparison is case-sensitive, so "Text" falls through to filled.
    if (name == QLatin1String("outlined"))
        return OrvaneLiquidButtonVariant::outlined;
    if (name == QLatin1String("text"))
        return OrvaneLiquidButtonVariant::text;
    if (name == QLatin1String("icon"))
        return OrvaneLiquidButtonVariant::icon;
    return OrvaneLiquidButtonVariant::filled;
}

OrvaneButtonLook resolveLiquidButtonLook(
    OrvaneLiquidButtonVariant variant, OrvaneButtonState state, const OrvaneShellTokens& tokens, bool dark)
{
    OrvaneButtonLook look;
    // Disabled masks hover, focus and press here, so the branches below cannot show a disabled
    // button as active.
    const bool hoverOrFocus = !state.disabled && (state.hovered || state.focused);
    const bool pressed = !state.disabled && state.pressed;
    const bool active = hoverOrFocus || pressed;
    const QColor disabledText = QColor::fromRgba(dark ? 0xFF7F8695 : 0xFF8D95A6);
    look.foreground = state.disabled ? disabledText : tokens.ink;

    switch (variant) {
    case OrvaneLiquidButtonVariant::filled: {
        const QColor& accent = tokens.accent;
        // The order sets the priority: a pressed button is usually hovered too, and must take the
        // pressed colour.
        if (state.disabled)
            look.background = scaledAlpha(accent, 0.48);
        else if (pressed)
            look.background = scaledAlpha(accent, 0.86);
        else if (hoverOrFocus)
            look.background = lerpColor(accent, kWhite, dark ? 0.10 : 0.06);
        else
            look.background = accent;
        look.border = active ? lerpColor(accent, kWhite, dark ? 0.14 : 0.10)
                             : lerpColor(accent, kWhite, dark ? 0.18 : 0.12);
        look.borderWidth = 1;
        look.foreground = state.disabled ? withOpacity(kWhite, 0.7) : kWhite;
        if (!state.disabled) {
            look.shadowOffset = pressed ? 1 : 3;
            look.shadowBlur = pressed ? 4 : 8;
            look.shadowColor = QColor::fromRgba(dark ? 0x66000000 : 0x33243047);
        }
        break;
    }
    case OrvaneLiquidButtonVariant::outlined:
        if (dark)
            look.background = QColor::fromRgba(active ? 0xFF212734 : 0x181F2533);
        else
            look.background = QColor::fromRgba(active ? 0xFFF2F5F9 : 0xFFF8FAFD);
        // Pressing alone changes the background but not this border, which follows hover and
        // focus.
        look.border = dark ? withOpacity(kWhite, hoverOrFocus ? 0.18 : 0.12) : tokens.toolbarBorder;
        look.borderWidth = 1;
        break;
    case OrvaneLiquidButtonVariant::text:
        // This variant has no background or border of its own; interaction shows through the
        // overlay alone.
        if (pressed)
            look.overlay = dark ? withOpacity(kWhite, 0.12) : withOpacity(QColor::fromRgba(0xFF243047), 0.10);
        else if (hoverOrFocus)
            look.overlay = dark ? withOpacity(kWhite, 0.08) : withOpacity(QColor::fromRgba(0xFF243047), 0.06);
        break;
    case OrvaneLiquidButtonVariant::icon:
        if (dark)
            look.background = QColor::fromRgba(active ? 0xFF222935 : 0xFF1E2430);
        else
            look.background = QColor::fromRgba(active ? 0xFFF1F4F8 : 0xFFF7F9FC);
        look.border = dark ? withOpacity(kWhite, hoverOrFocus ? 0.16 : 0.10) : tokens.toolbarBorder;
        look.borderWidth = 1;
        break;
    }
    return look;
}
