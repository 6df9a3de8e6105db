import QtQuick

// The sign-up page, pushed over the sign-in page.
FocusScope {
    id: page
    objectName: "signupPage"

    signal backRequested()

    LoginLayout {
        anchors.fill: parent
        card: Component {
            SignUpCard {
                focus: true
                onBackRequested: page.backRequested()
            }
        }
    }
}
