import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A small action under a message: an icon and a label in one colour, with a tip.
AbstractButton {
    id: action

    property string iconName
    property string label
    property string tooltip
    property color color: OrvaneTheme.tokens.ink

    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    Accessible.name: label

    background: Rectangle {
        radius: 4
        color: action.hovered || action.pressed
            ? OrvaneTheme.alpha(action.color, action.pressed ? 0.14 : 0.08) : "transparent"
        // Keyboard focus shows as a ring in the action's own colour.
        border.width: action.visualFocus ? 1.5 : 0
        border.color: action.color
    }
    contentItem: Row {
        spacing: 4
        OrvaneIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: action.iconName
            size: 14
            color: action.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: action.label
            textFormat: Text.PlainText
            font.pixelSize: OrvaneTheme.textStyle("labelSmall").pixelSize
            font.weight: OrvaneTheme.textStyle("labelSmall").weight
            font.letterSpacing: 0.3
            color: action.color
        }
    }
    OrvaneToolTip {
        visible: action.hovered && action.tooltip.length > 0
        delay: 500
        text: action.tooltip
    }
}
