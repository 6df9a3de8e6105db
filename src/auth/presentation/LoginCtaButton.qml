import QtQuick
import QtQuick.Controls
import Orvane.Theme

// The full-width main button of the sign-in cards. Without an action it is dimmed.
AbstractButton {
    id: button

    property string label
    property var action: null

    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    onClicked: if (action) action()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 14
        color: button.action ? OrvaneTheme.scheme.primary : OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.4)
        border.width: button.visualFocus ? 2 : 0
        border.color: OrvaneTheme.tokens.ink
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: OrvaneTheme.scheme.onPrimary
            opacity: button.action && button.pressed ? 0.14 : button.action && button.hovered ? 0.07 : 0
        }
    }
    contentItem: OrvaneText {
        text: button.label
        textStyle: "labelLarge"
        font.weight: Font.Bold
        color: OrvaneTheme.scheme.onPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
