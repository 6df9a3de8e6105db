import QtQuick

// The sign-in page.
FocusScope {
    id: page
    objectName: "loginPage"

    signal signupRequested()

    LoginLayout {
        anchors.fill: parent
        scrollIdentifier: "clientLoginScroll"
        card: Component {
            SignInCard {
                focus: true
                onSignupRequested: page.signupRequested()
            }
        }
    }
}
