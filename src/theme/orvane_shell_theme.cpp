/*
 * Builds the light and dark themes and the named text styles. build() picks the token set first,
 * because the colour scheme takes its ink from it, and then fills the control colours from literal
 * pairs, dark value first. light() and dark() each build their theme once, on the first call, and
 * return that same object from then on. Text styles sit in one table that both themes share, so a
 * style does not depend on brightness.
 */
#include "theme/orvane_shell_theme.h"

#include <QHash>

namespace {

// Reads the top byte as alpha. Constructing a QColor directly from the number would ignore that
// byte and make the translucent colours opaque.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

const QColor kWhite = argb(0xFFFFFFFF);

OrvaneColorScheme lightScheme(const OrvaneShellTokens& t)
{
    OrvaneColorScheme s;
    s.primary = argb(0xFF3D4258);
    s.onPrimary = kWhite;
    s.primaryContainer = argb(0xFFDDE0EA);
    // The container text colours come from the tokens, so changing ink there changes them here as
    // well.
    s.onPrimaryContainer = t.ink;
    s.secondary = argb(0xFF454A60);
    s.onSecondary = kWhite;
    s.secondaryContainer = argb(0xFFE6E6EE);
    s.onSecondaryContainer = t.ink;
    s.tertiary = argb(0xFF5A4A55);
    s.tertiaryContainer = argb(0xFFE8E2EA);
    s.onTertiaryContainer = t.ink;
    s.error = argb(0xFFB93843);
    s.onError = kWhite;
    s.errorContainer = argb(0xFFF5D7D9);
    s.onErrorContainer = argb(0xFF6B1D26);
    s.surface = argb(0xFFF1F2F7);
    s.surfaceContainerHighest = argb(0xFFF5F4F9);
    s.outline = argb(0xFFCDD4E2);
    s.outlineVariant = argb(0xFFE2E3ED);
    s.shadow = argb(0x1A1C2440);
    s.scrim = argb(0x55131829);
    return s;
}

OrvaneColorScheme darkScheme(const OrvaneShellTokens& t)
{
    OrvaneColorScheme s;
    s.primary = argb(0xFF6A7290);
    s.onPrimary = kWhite;
    s.primaryContainer = argb(0xFF272B3A);
    s.onPrimaryContainer = t.ink;
    s.secondary = argb(0xFF8A8FA5);
    // The dark scheme's secondary is a light tone, so its text is dark here, where the light
    // scheme uses white.
    s.onSecondary = argb(0xFF191D29);
    s.secondaryContainer = argb(0xFF2A2D3C);
    s.onSecondaryContainer = t.ink;
    s.tertiary = argb(0xFF7A7484);
    s.tertiaryContainer = argb(0xFF2C2832);
    s.onTertiaryContainer = t.ink;
    s.error = argb(0xFFE7A2A0);
    s.onError = argb(0xFF261014);
    s.errorContainer = argb(0xFF45242A);
    s.onErrorContainer = argb(0xFFF5DADB);
    s.surface = argb(0xFF0A0D15);
    s.surfaceContainerHighest = argb(0xFF141826);
    s.outline = argb(0xFF2D3444);
    s.outlineVariant = argb(0xFF1E2331);
    s.shadow = argb(0xE0000000);
    s.scrim = argb(0xC0050710);
    return s;
}

OrvaneShellTheme build(bool dark)
{
    OrvaneShellTheme theme;
    theme.isDark = dark;
    const OrvaneShellTokens& tokens = dark ? OrvaneShellTokens::dark() : OrvaneShellTokens::light();
    // Copies the set into the theme, so the theme does not refer back to the shared token object.
    theme.tokens = tokens;
    theme.scheme = dark ? darkScheme(tokens) : lightScheme(tokens);
    OrvaneComponentColors& c = theme.components;
    c.scaffoldBackground = argb(dark ? 0xFF0F1218 : 0xFFF1F2F7);
    c.canvas = argb(dark ? 0xF5252B38 : 0xFFF5F7FC);
    c.divider = argb(dark ? 0x332B3448 : 0xFFE6EBF5);
    c.cardFill = argb(dark ? 0x951D2230 : 0xB0EEF1F7);
    c.cardBorder = argb(dark ? 0x22FFFFFF : 0x66FFFFFF);
    c.inputFill = argb(dark ? 0xD91D2230 : 0xE7EEF1F6);
    c.inputBorderIdle = argb(dark ? 0x28FFFFFF : 0x80FFFFFF);
    c.inputBorderEnabled = argb(dark ? 0x33FFFFFF : 0x90FFFFFF);
    // The same pair as the secondary role of the two schemes; keep them in step if a focused input
    // is to match that role.
    c.inputBorderFocused = argb(dark ? 0xFF8A8FA5 : 0xFF454A60);
    // resolveLiquidButtonLook holds this same pair as literals and does not read this field, so a
    // change here has to be repeated there.
    c.buttonDisabledText = argb(dark ? 0xFF7F8695 : 0xFF8D95A6);
    c.menuFill = argb(dark ? 0xF5252B38 : 0xFFF5F7FC);
    c.dialogFill = argb(dark ? 0xDC171B27 : 0xDCEAEFF6);
    return theme;
}

OrvaneTextStyle style(int size, int weight, double spacing, double height)
{
    OrvaneTextStyle s;
    s.pixelSize = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    s.lineHeight = height;
    return s;
}

// The standard text set with the glass look's overrides in their slots.
const QHash<QString, OrvaneTextStyle>& styles()
{
    // Filled on the first call and kept for the rest of the run; later calls only look names up.
    static const QHash<QString, OrvaneTextStyle> table = {
        { QStringLiteral("displayLarge"), style(57, 400, -0.25, 1.12) },
        { QStringLiteral("displayMedium"), style(45, 400, 0, 1.16) },
        { QStringLiteral("displaySmall"), style(40, 600, -1.0, 1.04) },
        { QStringLiteral("headlineLarge"), style(32, 600, -0.6, 1.06) },
        { QStringLiteral("headlineMedium"), style(24, 600, -0.4, 1.1) },
        { QStringLiteral("headlineSmall"), style(20, 600, -0.2, 1.14) },
        { QStringLiteral("titleLarge"), style(17, 600, 0, 1.18) },
        { QStringLiteral("titleMedium"), style(15, 600, 0, 1.22) },
        { QStringLiteral("titleSmall"), style(14, 500, 0.1, 1.43) },
        { QStringLiteral("bodyLarge"), style(15, 400, 0, 1.42) },
        { QStringLiteral("bodyMedium"), style(14, 400, 0, 1.42) },
        { QStringLiteral("bodySmall"), style(11, 400, 0, 1.3) },
        { QStringLiteral("labelLarge"), style(14, 500, 0.1, 1.43) },
        { QStringLiteral("labelMedium"), style(12, 600, 0, 1.2) },
        { QStringLiteral("labelSmall"), style(11, 500, 0.5, 1.45) },
    };
    return table;
}

} // namespace

// QFont has no line height, so lineHeight is not part of the result and a view has to apply it
// separately.
QFont OrvaneTextStyle::font() const
{
    QFont f;
    f.setPixelSize(pixelSize);
    // Qt 6 weights use the same scale as the table, for example 400 for normal and 600 for
    // demi-bold.
    f.setWeight(QFont::Weight(weight));
    // Absolute spacing adds pixels; the percentage mode would read -0.25 as a share of the glyph
    // width.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

OrvaneTextStyle OrvaneShellTheme::textStyle(const QString& name) const
{
    // An unknown or misspelt name gives bodyMedium, 14 pixels at weight 400, without any report.
    return styles().value(name, styles().value(QStringLiteral("bodyMedium")));
}

const OrvaneShellTheme& OrvaneShellTheme::light()
{
    static const OrvaneShellTheme theme = build(false);
    return theme;
}

const OrvaneShellTheme& OrvaneShellTheme::dark()
{
    static const OrvaneShellTheme theme = build(true);
    return theme;
}
