import QtQuick
import QtQuick.Controls
import Orvane.Services

// Spinner while the session is being restored, the sign-in page when signed out,
// the signed-in content otherwise.
Item {
    id: gate

    property Component signedInContent

    // The state enum's names start in lower case, which QML cannot reach: signedIn
    // covers SignedIn and Refreshing; 3 is SignedOut; AuthUnknown keeps the spinner.
    readonly property string surface: AuthController.booting ? "booting"
        : AuthController.signedIn ? "signedIn"
        : AuthController.state === 3 ? "signedOut" : "booting"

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
                // By URL: start-up does not compile the sign-up page until it is asked for.
                onSignupRequested: {
                    const page = stack.push(Qt.resolvedUrl("SignupPage.qml"))
                    page.backRequested.connect(() => stack.pop())
                }
            }
        }
    }
}
