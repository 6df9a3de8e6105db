import QtQuick
import Qt5Compat.GraphicalEffects
import Orvane.Theme

// The background of every button variant ("filled", "outlined", "text", "icon").
Item {
    id: surface

    property string variant: "filled"
    property bool hovered: false
    property bool focused: false
    property bool pressed: false
    property bool disabled: false
    // Overrides for tinted buttons (for example destructive actions); transparent keeps the variant's colour.
    property color tint: "transparent"
    property real radius: look.radius

    readonly property var look: OrvaneTheme.buttonLook(variant, hovered, focused, pressed, disabled, OrvaneTheme.dark)
    readonly property bool _tinted: tint.a > 0

    RectangularGlow {
        anchors.fill: parent
        anchors.topMargin: surface.look.shadowOffset
        visible: surface.look.shadowBlur > 0
        glowRadius: surface.look.shadowBlur / 2
        cornerRadius: surface.radius + glowRadius
        color: surface.look.shadowColor
    }
    Rectangle {
        anchors.fill: parent
        radius: surface.radius
        color: surface._tinted ? OrvaneTheme.alpha(surface.tint, surface.disabled ? 0.48 : surface.pressed ? 0.86 : 1)
                               : surface.look.background
        border.width: surface._tinted ? 0 : surface.look.borderWidth
        border.color: surface.look.border
    }
    Rectangle {
        anchors.fill: parent
        radius: surface.radius
        color: surface.look.overlay
        visible: surface.look.overlay.a > 0
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: surface.radius + 3
        color: "transparent"
        border.width: 2
        border.color: OrvaneTheme.scheme.primary
        visible: surface.focused && !surface.disabled
        opacity: 0.7
    }
}
