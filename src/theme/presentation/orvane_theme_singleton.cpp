/*
 * Holds the light or dark choice that views bind to and resolves button looks for QML.
 */
#include "theme/presentation/orvane_theme_singleton.h"

OrvaneThemeSingleton::OrvaneThemeSingleton(QObject* parent)
    : QObject(parent)
{
}

void OrvaneThemeSingleton::setDark(bool dark)
{
    // Setting the same value again emits nothing, which spares the bindings on tokens, scheme and
    // components a needless evaluation.
    if (dark == _dark)
        return;
    _dark = dark;
    emit changed();
}

OrvaneButtonLook OrvaneThemeSingleton::buttonLook(
    const QString& variant, bool hovered, bool focused, bool pressed, bool disabled, bool dark) const
{
    OrvaneButtonState state;
    state.hovered = hovered;
    state.focused = focused;
    state.pressed = pressed;
    state.disabled = disabled;
    const OrvaneShellTokens tokens = OrvaneShellTokens::of(&OrvaneShellTheme::forBrightness(dark));
    return resolveLiquidButtonLook(liquidButtonVariantFromName(variant), state, tokens, dark);
}
