import QtQuick
import QtQuick.Controls
import Orvane.Theme

// The full-width main button of the sign-in cards. Without an action it is dimmed.
AbstractButton {
    id: button

    property string label
    property var pressAction: null

    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    onClicked: if (pressAction) pressAction()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 14
        color: button.pressAction ? OrvaneTheme.scheme.primary : OrvaneTheme.alpha(OrvaneTheme.scheme.primary, 0.4)
        border.width: button.visualFocus ? 2 : 0
        border.color: OrvaneTheme.tokens.ink
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: OrvaneTheme.scheme.onPrimary
            opacity: button.pressAction && button.pressed ? 0.14 : button.pressAction && button.hovered ? 0.07 : 0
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
