import QtQuick
import QtQuick.Controls
import Orvane.Services

// Spinner while the session is being restored, the sign-in page when signed out,
// the signed-in content otherwise.
Item {
    id: gate

    property Component signedInContent

    readonly property string surface: AuthController.booting ? "booting"
        : (AuthController.state === AuthState.signedIn || AuthController.state === AuthState.refreshing) ? "signedIn"
        : AuthController.state === AuthState.signedOut ? "signedOut" : "booting"

    Loader {
        id: loader
        objectName: "authGateLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: gate.surface === "signedIn" ? gate.signedInContent
                       : gate.surface === "signedOut" ? loginStack : booting
    }

    Component {
        id: booting
        BootingScreen { }
    }

    // The sign-up page is pushed over the sign-in page and popped on success or by its link.
    Component {
        id: loginStack
        StackView {
            id: stack
            objectName: "loginStack"
            focus: true
            initialItem: LoginPage {
                onSignupRequested: stack.push(signupPage)
            }
            Component {
                id: signupPage
                SignupPage {
                    onBackRequested: stack.pop()
                }
            }
        }
    }
}
