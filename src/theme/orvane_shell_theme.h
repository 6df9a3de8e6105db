/*
 * Declares the value types that make up a theme: colour roles, control colours and text styles,
 * gathered together with a token set in OrvaneShellTheme. The three parts are gadgets, so QML can
 * read their properties from a copy without a QObject behind it. They carry no change signals;
 * whoever hands them out has to announce that new values are due. The two finished themes are
 * shared constants reached through light(), dark() or forBrightness().
 */
#pragma once

#include "theme/orvane_shell_tokens.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <optional>

// The colour roles that controls take their colours from.
class OrvaneColorScheme {
    // Each colour needs both a member and a property line; without the property QML cannot see it.
    Q_GADGET
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
    Q_PROPERTY(QColor tertiary MEMBER tertiary)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant)
    Q_PROPERTY(QColor shadow MEMBER shadow)
    Q_PROPERTY(QColor scrim MEMBER scrim)
public:
    // A default QColor is invalid, so a role added here must also be set in both lightScheme and
    // darkScheme.
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    // In both schemes shadow and scrim are translucent, unlike the other roles, so they are meant
    // to be painted over something.
    QColor surface, surfaceContainerHighest, outline, outlineVariant, shadow, scrim;
};

// One text style: size in logical pixels, weight (100..900), letter spacing in
// pixels, line height as a multiple of the size.
class OrvaneTextStyle {
    Q_GADGET
    Q_PROPERTY(int pixelSize MEMBER pixelSize)
    Q_PROPERTY(int weight MEMBER weight)
    Q_PROPERTY(double letterSpacing MEMBER letterSpacing)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
    Q_PROPERTY(QFont font READ font)
public:
    // These defaults apply to a style built by hand; styles from the table overwrite all four
    // values.
    int pixelSize = 14;
    int weight = 400;
    double letterSpacing = 0;
    double lineHeight = 1.4;

    // Built anew from the fields on each call; lineHeight is not carried in it.
    QFont font() const;
};

// Colours of the standard controls (cards, inputs, menus, dialogs, buttons).
class OrvaneComponentColors {
    Q_GADGET
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground)
    Q_PROPERTY(QColor canvas MEMBER canvas)
    Q_PROPERTY(QColor divider MEMBER divider)
    Q_PROPERTY(QColor cardFill MEMBER cardFill)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder)
    Q_PROPERTY(QColor inputFill MEMBER inputFill)
    Q_PROPERTY(QColor inputBorderIdle MEMBER inputBorderIdle)
    Q_PROPERTY(QColor inputBorderEnabled MEMBER inputBorderEnabled)
    Q_PROPERTY(QColor inputBorderFocused MEMBER inputBorderFocused)
    Q_PROPERTY(QColor buttonDisabledText MEMBER buttonDisabledText)
    Q_PROPERTY(QColor menuFill MEMBER menuFill)
    Q_PROPERTY(QColor dialogFill MEMBER dialogFill)
public:
    QColor scaffoldBackground, canvas, divider;
    // Translucent in both themes: the light fill has alpha 0xB0, about 69 percent, so what lies
    // behind a card shows through.
    QColor cardFill, cardBorder;
    QColor inputFill, inputBorderIdle, inputBorderEnabled, inputBorderFocused;
    QColor buttonDisabledText, menuFill, dialogFill;
};

// One of the two themes: colour roles, text styles, control colours and the
// attached token set.
class OrvaneShellTheme {
public:
    // Descriptive only: build() sets it along with the colours, and changing it afterwards does
    // not switch them.
    bool isDark = false;
    OrvaneColorScheme scheme;
    OrvaneComponentColors components;
    // When empty, OrvaneShellTokens::of() answers with the light set, even if isDark is true. The
    // themes from build() have it filled.
    std::optional<OrvaneShellTokens> tokens;

    // Named text styles: displayLarge/Medium/Small, headlineLarge/Medium/Small,
    // titleLarge/Medium/Small, bodyLarge/Medium/Small, labelLarge/Medium/Small.
    OrvaneTextStyle textStyle(const QString& name) const;

    // The reference stays valid until the program shuts down, and repeated calls give the same
    // object.
    static const OrvaneShellTheme& light();
    static const OrvaneShellTheme& dark();
    // The parameter hides the static method of the same name, so dark() has to be qualified here.
    static const OrvaneShellTheme& forBrightness(bool dark) { return dark ? OrvaneShellTheme::dark() : light(); }
};
