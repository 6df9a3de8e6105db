import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Services

// The sign-up form. Blank accounts and mismatched passwords are caught here;
// everything else is the server's call.
OrvaneGlassPanel {
    id: card
    objectName: "signUpCard"

    padding: 18
    borderRadius: 24

    property bool busy: false
    property string localError: ""

    signal backRequested()

    Component.onCompleted: Qt.callLater(function () { accountField.field.forceActiveFocus() })

    function _submit() {
        if (busy)
            return
        const account = accountField.text.trim()
        if (account.length === 0) {
            localError = qsTr("Enter an account name")
            return
        }
        if (passwordField.text !== confirmField.text) {
            localError = qsTr("Passwords don't match")
            return
        }
        if (AuthController.passwordTooLong(passwordField.text)) {
            localError = qsTr("Passwords can have at most %1 characters").arg(AuthController.passwordMaxLength)
            return
        }
        localError = ""
        busy = true
        AuthController.requestSignup(nameField.text.trim(), account, passwordField.text)
    }

    Connections {
        target: AuthController
        enabled: card.busy
        function onSignupFinished(success) {
            card.busy = false
            if (success)
                card.backRequested()
        }
    }

    ColumnLayout {
        width: card.width - 2 * card.padding
        spacing: 0

        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Create account")
            textStyle: "titleLarge"
            font.weight: Font.DemiBold
        }
        OrvaneText {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("Sign up to get started.")
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }

        OrvaneTextField {
            id: accountField
            Layout.fillWidth: true
            Layout.topMargin: 18
            label: qsTr("Account")
            field.objectName: "signupEmail"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onAccepted: nameField.field.forceActiveFocus()
        }
        OrvaneTextField {
            id: nameField
            Layout.fillWidth: true
            Layout.topMargin: 12
            label: qsTr("Name (optional)")
            field.objectName: "signupName"
            onAccepted: passwordField.field.forceActiveFocus()
        }
        PasswordTextField {
            id: passwordField
            Layout.fillWidth: true
            Layout.topMargin: 12
            label: qsTr("Password")
            identifier: "signupPassword"
            visibilityToggleIdentifier: "signupPasswordVisibilityToggle"
            autofillHints: ["newPassword"]
            onAccepted: confirmField.field.forceActiveFocus()
        }
        PasswordTextField {
            id: confirmField
            Layout.fillWidth: true
            Layout.topMargin: 12
            label: qsTr("Confirm password")
            identifier: "signupConfirm"
            visibilityToggleIdentifier: "signupConfirmVisibilityToggle"
            autofillHints: ["newPassword"]
            onAccepted: card._submit()
        }

        ErrorDisplayBox {
            objectName: "signupError"
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: card.localError.length > 0 ? card.localError
                : AuthController.error.length > 0 ? AuthController.error : null
        }

        LoginCtaButton {
            objectName: "signupSubmit"
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: card.busy ? qsTr("Creating account…") : qsTr("Sign up")
            enabled: !card.busy
            pressAction: card.busy ? null : card._submit
        }

        OrvaneButton {
            objectName: "signupBackToLogin"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            variant: "text"
            text: qsTr("Have an account? Sign in")
            onClicked: card.backRequested()
        }
    }
}
