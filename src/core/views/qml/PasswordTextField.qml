import QtQuick
import QtQuick.Controls
import Orvane.Theme

// A password input, hidden by default, with an eye button that shows or hides it.
OrvaneTextField {
    id: root

    property string identifier
    property string visibilityToggleIdentifier
    property var autofillHints: []
    property bool revealed: false
    // The eye button's tooltips; a page may give them in its language.
    property string showTooltip: "Show password"
    property string hideTooltip: "Hide password"

    field.objectName: identifier
    echoMode: revealed ? TextInput.Normal : TextInput.Password
    // No predictive rewriting of what is typed while it is hidden.
    inputMethodHints: revealed ? Qt.ImhNone : (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)
    field.passwordCharacter: "•"

    // Qt hides the accessible name of a field flagged as a password edit once an
    // assistive tool attaches, which leaves the field unnamed. The item itself still
    // reports the password state (and so the password role), so the flag on the
    // attached object can go.
    Component.onCompleted: if (root.field.Accessible.passwordEdit) root.field.Accessible.passwordEdit = false
    Connections {
        target: root.field.Accessible
        function onPasswordEditChanged() {
            if (root.field.Accessible.passwordEdit)
                root.field.Accessible.passwordEdit = false
        }
    }
    trailingSpace: 34

    AbstractButton {
        id: toggle
        objectName: root.visibilityToggleIdentifier
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        width: 32
        height: 32
        focusPolicy: Qt.StrongFocus
        readonly property string tip: root.revealed ? root.hideTooltip : root.showTooltip
        Accessible.name: tip
        OrvaneToolTip {
            visible: toggle.hovered || toggle.visualFocus
            text: toggle.tip
            delay: 500
        }
        onClicked: root.revealed = !root.revealed
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        background: Rectangle {
            radius: 6
            color: toggle.hovered || toggle.visualFocus ? OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.06) : "transparent"
        }
        contentItem: Item {
            OrvaneIcon {
                anchors.centerIn: parent
                name: root.revealed ? "eye_off" : "eye"
                size: 18
                color: OrvaneTheme.tokens.inkMuted
            }
        }
    }
}
