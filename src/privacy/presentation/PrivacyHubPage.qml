import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Services

// The privacy hub: policy pages, the information lists, the client's own
// permission consents and withdrawing consent altogether.
OrvanePageFrame {
    id: page
    objectName: "privacyHubPage"

    // The application pushes the policy viewer and the two lists.
    signal policyRequested(string target)
    signal personalInfoRequested()
    signal sdkListRequested()

    title: qsTr("Privacy & permissions")
    backTooltip: qsTr("Back")
    scrollable: true

    function withdraw() {
        OrvaneDialogs.showConfirmDialog(page, qsTr("Withdraw consent"), qsTr("Back"),
            qsTr("You'll be asked to review and agree again before you can keep using Orvane."),
            qsTr("Withdraw consent?"), true).then(function (confirmed) {
                if (confirmed === true)
                    ConsentController.withdraw()
            })
    }

    CenteredContent {
        maximumWidth: 640
        ColumnLayout {
            spacing: 4

            PrivacyLinkRow {
                objectName: "privacy-hub-privacy-link"
                iconName: "document"
                label: qsTr("Privacy Policy")
                onClicked: page.policyRequested("privacy")
            }
            PrivacyLinkRow {
                objectName: "privacy-hub-terms-link"
                iconName: "gavel"
                label: qsTr("Terms of Service")
                onClicked: page.policyRequested("terms")
            }
            PrivacyLinkRow {
                objectName: "privacy-hub-personal-info"
                iconName: "list"
                label: qsTr("Personal information collected")
                onClicked: page.personalInfoRequested()
            }
            PrivacyLinkRow {
                objectName: "privacy-hub-sdks"
                iconName: "extension"
                label: qsTr("Third-party SDKs")
                onClicked: page.sdkListRequested()
            }

            OrvaneText {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.bottomMargin: 6
                Layout.leftMargin: 12
                text: qsTr("App permissions")
                textStyle: "titleMedium"
                font.weight: Font.DemiBold
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                spacing: 14
                PermissionSwitchRow { permission: "mic"; label: qsTr("Microphone") }
                PermissionSwitchRow { permission: "camera"; label: qsTr("Camera") }
                PermissionSwitchRow { permission: "photos"; label: qsTr("Photos") }
            }

            OrvaneButton {
                objectName: "privacy-hub-withdraw"
                Layout.topMargin: 20
                variant: "text"
                iconName: "person_off"
                text: qsTr("Withdraw consent")
                foreground: OrvaneTheme.tokens.danger
                onClicked: page.withdraw()
            }
        }
    }
}
