import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Orvane.Theme

// A square toolbar button with an icon and a tooltip.
AbstractButton {
    id: action

    property string iconName
    property string tooltip

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Accessible.name: tooltip

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    // A click hides the tip until the pointer leaves: what the click opens (the
    // sidebar, a menu) often covers the button and would leave a stale tip behind.
    property bool _tipDismissed: false
    onPressedChanged: if (pressed) _tipDismissed = true
    onHoveredChanged: if (!hovered) _tipDismissed = false
    OrvaneToolTip {
        visible: action.tooltip.length > 0 && !action._tipDismissed && (action.hovered || action.visualFocus)
        text: action.tooltip
        delay: 500
    }

    background: Item {
        RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 1
            glowRadius: 2
            cornerRadius: 7
            color: OrvaneTheme.dark ? Qt.rgba(0, 0, 0, 0.35) : Qt.rgba(0.14, 0.19, 0.28, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: OrvaneTheme.tokens.toolbarFill
            border.width: 1
            border.color: action.visualFocus ? OrvaneTheme.scheme.primary : OrvaneTheme.tokens.toolbarBorder
        }
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, action.pressed ? 0.10 : 0.05)
            visible: action.hovered || action.pressed
        }
    }

    contentItem: Item {
        OrvaneIcon {
            anchors.centerIn: parent
            name: action.iconName
            size: 20
        }
    }
}
