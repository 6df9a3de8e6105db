import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Orvane.Theme

// A round button over the list that goes back to the newest message.
AbstractButton {
    id: button

    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: qsTr("Jump to latest")

    OrvaneToolTip {
        visible: button.hovered
        delay: 500
        text: qsTr("Jump to latest")
    }

    background: Item {
        RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 2
            glowRadius: 6
            cornerRadius: 20 + glowRadius
            color: OrvaneTheme.dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(0.11, 0.14, 0.25, 0.16)
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: OrvaneTheme.tokens.surfaceRaised
            border.width: 1
            border.color: OrvaneTheme.tokens.hairline
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            visible: button.hovered || button.pressed
            color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, button.pressed ? 0.10 : 0.05)
        }
    }
    contentItem: Item {
        OrvaneIcon {
            anchors.centerIn: parent
            name: "arrow_downward"
            size: 20
        }
    }
}
