import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A 44 x 44 square button of the composer with a 22 px icon and a tooltip. Without
// an action (`active` false) it draws but does nothing.
AbstractButton {
    id: button

    property string tooltip
    property string iconName
    property color iconColor: OrvaneTheme.tokens.ink
    property color borderColor: OrvaneTheme.tokens.hairline
    property color fillColor: "transparent"
    property bool active: true
    signal activated()

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    Accessible.name: tooltip

    background: Rectangle {
        radius: 10
        color: button.hovered && button.active ? Qt.tint(button.fillColor, OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.06))
                                                : button.fillColor
        border.width: 1
        border.color: button.borderColor
    }
    contentItem: Item {
        OrvaneIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: 22
            color: button.iconColor
        }
    }
    OrvaneToolTip {
        visible: button.hovered && button.tooltip.length > 0
        delay: 500
        text: button.tooltip
    }
    onClicked: {
        if (button.active)
            button.activated()
    }
}
