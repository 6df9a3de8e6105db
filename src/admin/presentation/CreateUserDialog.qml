import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Admin

// A new identity with an initial password and a role. A failure shows in the
// page's error bar and the dialog stays open.
AdminDialogFrame {
    id: dialog

    objectName: "createUserDialog"
    title: qsTr("Create user")
    bodyWidth: 380
    actionLabel: qsTr("Create")
    onSubmitRequested: submit()

    readonly property var roles: ["user", "tenant_admin"]

    function submit() {
        const email = emailField.text.trim()
        if (email.length === 0)
            return
        const role = roleBox.currentIndex >= 0 ? roles[roleBox.currentIndex] : "user"
        submitting = true
        // The name trimmed (empty counts as none), the password as typed.
        AdminController.requestCreate(nameField.text.trim(), email, passwordField.text, role)
    }

    Connections {
        target: AdminController
        function onFinished(operation, ok) {
            if (operation !== "create" || !dialog.submitting)
                return
            dialog.submitting = false
            if (ok)
                dialog.close()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        OrvaneTextField {
            id: emailField
            Layout.fillWidth: true
            field.objectName: "createEmail"
            label: qsTr("Account")
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhEmailCharactersOnly
            focus: true
        }
        OrvaneTextField {
            id: nameField
            Layout.fillWidth: true
            field.objectName: "createDisplayName"
            label: qsTr("Display name (optional)")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            OrvaneTextField {
                id: passwordField
                Layout.fillWidth: true
                field.objectName: "createPassword"
                label: qsTr("Initial password")
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            }
            OrvaneText {
                Layout.fillWidth: true
                text: qsTr("Any password is fine")
                textStyle: "bodySmall"
                color: OrvaneTheme.tokens.inkMuted
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            OrvaneText {
                text: qsTr("Role:")
                wrapMode: Text.NoWrap
            }
            ComboBox {
                id: roleBox
                objectName: "createRole"
                model: [qsTr("user"), "tenant_admin"]
                currentIndex: 0
            }
        }
    }
}
