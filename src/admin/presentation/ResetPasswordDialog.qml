import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Admin

// A new password for one identity, sent as typed.
AdminDialogFrame {
    id: dialog

    property string identityId
    property string email

    objectName: "resetPasswordDialog"
    title: qsTr("Reset password for %1").arg(email)
    bodyWidth: 360
    actionLabel: qsTr("Reset")
    onSubmitRequested: {
        submitting = true
        AdminController.requestResetPassword(identityId, passwordField.text)
    }

    Connections {
        target: AdminController
        function onFinished(operation, ok) {
            if (operation !== "reset" || !dialog.submitting)
                return
            dialog.submitting = false
            if (ok)
                dialog.close()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Set a new password. The user will need this to sign in next time. Their existing sessions stay active until they sign out.")
            textStyle: "bodySmall"
            color: OrvaneTheme.tokens.inkMuted
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            OrvaneTextField {
                id: passwordField
                Layout.fillWidth: true
                field.objectName: "resetPassword"
                label: qsTr("New password")
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                focus: true
            }
            OrvaneText {
                Layout.fillWidth: true
                text: qsTr("Any password is fine")
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.inkMuted
            }
        }
    }
}
