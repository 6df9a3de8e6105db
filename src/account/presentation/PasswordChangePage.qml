import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Account

// Changing the password: the current one, the new one twice. The new and confirm
// fields show or hide together.
OrvanePageFrame {
    id: page

    objectName: "passwordChangePage"
    title: qsTr("Change password")
    scrollable: true

    // The page's own error (the two new texts differ); the controller's shows otherwise.
    property string _mismatch: ""
    readonly property string errorText: _mismatch.length > 0 ? _mismatch : PasswordChangeController.error
    property bool _waiting: false

    function submit() {
        _mismatch = ""
        // Compared exactly; everything else is the server's to judge.
        if (newField.text !== confirmField.text) {
            _mismatch = qsTr("Passwords do not match")
            return
        }
        _waiting = true
        PasswordChangeController.requestSubmit(currentField.text, newField.text)
    }

    Connections {
        target: PasswordChangeController
        function onSubmitted(ok) {
            if (!page._waiting)
                return
            page._waiting = false
            if (ok) {
                Notifications.show(qsTr("Password updated. Please sign in again."), "success", "", "bottom")
                page.back()
            }
        }
    }

    CenteredContent {
        maximumWidth: 640

        Item {
            implicitHeight: body.implicitHeight + 40

            ColumnLayout {
                id: body
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 14

                OrvaneText {
                    Layout.fillWidth: true
                    text: qsTr("Changing your password signs you out of every device. You'll need to sign in again everywhere.")
                    font.pixelSize: 13
                    color: OrvaneTheme.tokens.inkMuted
                }
                PasswordTextField {
                    id: currentField
                    Layout.fillWidth: true
                    identifier: "currentPassword"
                    visibilityToggleIdentifier: "currentPasswordToggle"
                    label: qsTr("Current password")
                    showTooltip: qsTr("Show password")
                    hideTooltip: qsTr("Hide password")
                }
                PasswordTextField {
                    id: newField
                    Layout.fillWidth: true
                    identifier: "newPassword"
                    visibilityToggleIdentifier: "newPasswordToggle"
                    label: qsTr("New password")
                    showTooltip: qsTr("Show password")
                    hideTooltip: qsTr("Hide password")
                    // One switch for both new fields.
                    onRevealedChanged: confirmField.revealed = revealed
                }
                PasswordTextField {
                    id: confirmField
                    Layout.fillWidth: true
                    identifier: "confirmPassword"
                    visibilityToggleIdentifier: "confirmPasswordToggle"
                    label: qsTr("Confirm new password")
                    showTooltip: qsTr("Show password")
                    hideTooltip: qsTr("Hide password")
                    onRevealedChanged: newField.revealed = revealed
                    onAccepted: if (!PasswordChangeController.submitting) page.submit()
                }
                ErrorDisplayBox {
                    Layout.fillWidth: true
                    objectName: "passwordError"
                    fixedHeight: 20
                    text: page.errorText
                }
                LoadingFilledButton {
                    objectName: "passwordSubmit"
                    text: qsTr("Change password")
                    loading: PasswordChangeController.submitting
                    onClicked: page.submit()
                }
            }
        }
    }
}
