import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Services

// The sign-in form. A successful sign-in needs no navigation: the auth gate
// replaces the page once the state is signed in.
OrvaneGlassPanel {
    id: card
    objectName: "signInCard"

    padding: 18
    borderRadius: 24

    // Set once when the card starts; later changes of the stored e-mail do not move it.
    property bool rememberMe: false
    property bool busy: false
    // A form left incomplete; checked here, before anything is sent.
    property string localError: ""
    // What the card is waiting for: "" (nothing), "login" or "restore".
    property string _waiting: ""
    property var _restoreResolve: null
    property var _credentials: null
    property var _restorePage: null

    signal signupRequested()

    // Signing in replaces the page that holds the card; the restore page goes with it.
    Component.onDestruction: {
        if (_restorePage) {
            const popup = _restorePage
            _restorePage = null
            popup.close()
        }
    }

    Component.onCompleted: {
        emailField.text = AuthController.rememberedEmail
        rememberMe = AuthController.rememberedEmail.length > 0
        Qt.callLater(function () { emailField.field.forceActiveFocus() })
    }

    function _submit() {
        if (busy)
            return
        if (emailField.text.trim().length === 0) {
            localError = qsTr("Enter your account")
            return
        }
        if (passwordField.text.length === 0) {
            localError = qsTr("Enter your password")
            return
        }
        localError = ""
        busy = true
        _credentials = { email: emailField.text.trim(), password: passwordField.text, remember: rememberMe }
        _waiting = "login"
        AuthController.requestLogin(_credentials.email, _credentials.password, _credentials.remember, false)
    }

    function _afterLogin() {
        if (AuthController.pendingDeletion) {
            AuthController.clearPendingDeletion()
            _openRestorePage()
            return
        }
        busy = false
    }

    function _restore() {
        return new Promise(function (resolve) {
            card._restoreResolve = resolve
            card._waiting = "restore"
            AuthController.requestLogin(card._credentials.email, card._credentials.password,
                                        card._credentials.remember, true)
        })
    }

    function _openRestorePage() {
        _restorePage = restoreComponent.createObject(Overlay.overlay)
        _restorePage.open()
    }

    function _closeRestorePage() {
        if (_restorePage)
            _restorePage.close()
    }

    Connections {
        target: AuthController
        enabled: card._waiting.length > 0
        function onLoginFinished(success) {
            const waiting = card._waiting
            card._waiting = ""
            if (waiting === "login") {
                card._afterLogin()
            } else if (waiting === "restore") {
                const resolve = card._restoreResolve
                card._restoreResolve = null
                if (success)
                    card._closeRestorePage()
                if (resolve)
                    resolve(success)
            }
        }
    }

    Component {
        id: restoreComponent
        Popup {
            id: popup
            parent: Overlay.overlay
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            modal: true
            focus: true
            padding: 0
            closePolicy: Popup.CloseOnEscape
            background: Item { }
            onClosed: {
                popup.destroy()
                if (!card)
                    return
                card._restorePage = null
                card._credentials = null
                card.busy = false
            }
            // By URL: start-up does not compile the page unless an account asks for it.
            Loader {
                anchors.fill: parent
                focus: true
                source: Qt.resolvedUrl("AccountRestorePage.qml")
                onLoaded: {
                    item.focus = true
                    item.errorText = Qt.binding(() => AuthController.error)
                    item.restoreAction = card._restore
                    item.cancelAction = function () { popup.close() }
                }
            }
        }
    }

    ColumnLayout {
        width: card.width - 2 * card.padding
        spacing: 0

        OrvaneText {
            Layout.fillWidth: true
            text: qsTr("Sign in")
            textStyle: "titleLarge"
            font.weight: Font.DemiBold
        }
        OrvaneText {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("Continue to your workbench.")
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }

        // A saved sign-in waiting for the server, else why the server ended the last one.
        SignInNotice {
            objectName: "signInNotice"
            Layout.fillWidth: true
            Layout.topMargin: visible ? 14 : 0
            text: AuthController.restoreError.length > 0
                  ? AuthController.restoreError + " " + qsTr("Your saved sign-in is kept: you will be signed in as soon as the server answers.")
                  : AuthController.signedOutNotice
            actionLabel: AuthController.restoreError.length > 0 ? qsTr("Retry now") : ""
            actionIdentifier: "signInRetry"
            onActionTriggered: AuthController.retryRestore()
        }

        OrvaneTextField {
            id: emailField
            Layout.fillWidth: true
            Layout.topMargin: 18
            label: qsTr("Account")
            field.objectName: "loginEmail"
            // Autofill hint "username".
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onAccepted: passwordField.field.forceActiveFocus()
        }

        PasswordTextField {
            id: passwordField
            Layout.fillWidth: true
            Layout.topMargin: 12
            label: qsTr("Password")
            identifier: "loginPassword"
            visibilityToggleIdentifier: "loginPasswordVisibilityToggle"
            autofillHints: ["password"]
            onAccepted: card._submit()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 12
            PreferenceToggle {
                identifier: "loginRememberMeCheckbox"
                label: qsTr("Remember me")
                value: card.rememberMe
                onChangeRequested: (v) => card.rememberMe = v
            }
            PreferenceToggle {
                identifier: "loginAutoLoginCheckbox"
                label: qsTr("Auto-login")
                value: AuthController.autoLogin
                onChangeRequested: (v) => AuthController.autoLogin = v
            }
            Item { Layout.fillWidth: true }
        }

        ErrorDisplayBox {
            objectName: "loginError"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: card.localError.length > 0 ? card.localError
                : AuthController.error.length > 0 ? AuthController.error : null
        }

        LoginCtaButton {
            objectName: "loginSubmit"
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: card.busy ? qsTr("Signing in...") : qsTr("Login")
            enabled: !card.busy
            pressAction: card.busy ? null : card._submit
        }

        OrvaneButton {
            objectName: "loginGoToSignup"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            variant: "text"
            text: qsTr("No account? Sign up")
            onClicked: card.signupRequested()
        }
    }
}
