#pragma once

#include "theme/orvane_shell_tokens.h"

#include <QColor>
#include <QObject>

// How one button variant looks in one interaction state.
class OrvaneButtonLook {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(QColor overlay MEMBER overlay)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(double shadowOffset MEMBER shadowOffset)
    Q_PROPERTY(double shadowBlur MEMBER shadowBlur)
    Q_PROPERTY(QColor shadowColor MEMBER shadowColor)
    Q_PROPERTY(double radius MEMBER radius)
public:
    QColor background = Qt::transparent;
    QColor border = Qt::transparent;
    double borderWidth = 0;
    QColor overlay = Qt::transparent;
    QColor foreground;
    double shadowOffset = 0;
    double shadowBlur = 0;
    QColor shadowColor = Qt::transparent;
    double radius = 5;
};

enum class OrvaneLiquidButtonVariant { filled, outlined, text, icon };

struct OrvaneButtonState {
    bool hovered = false;
    bool focused = false;
    bool pressed = false;
    bool disabled = false;
};

// The surface behind the filled, outlined, text and icon buttons.
OrvaneButtonLook resolveLiquidButtonLook(
    OrvaneLiquidButtonVariant variant, OrvaneButtonState state, const OrvaneShellTokens& tokens, bool dark);

// "filled", "outlined", "text", "icon"; anything else is filled.
OrvaneLiquidButtonVariant liquidButtonVariantFromName(const QString& name);
