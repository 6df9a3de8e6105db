import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Services

// Asks for acceptance of the privacy policy and the terms before anything else.
OrvaneGlassPanel {
    id: sheet
    objectName: "consentSheet"

    // True for a user who accepted an earlier policy version.
    property bool isUpdate: false
    property bool agreed: false
    signal policyRequested(string target)

    padding: 24
    borderRadius: 24

    function _agree() {
        if (agreed)
            ConsentController.accept()
    }

    function _decline() {
        OrvaneDialogs.showConfirmDialog(sheet, qsTr("Decline"), qsTr("Back"),
            qsTr("You can't use Orvane without agreeing to the Privacy Policy and Terms of Service. The app will close."),
            qsTr("Decline and exit?"), false).then(function (confirmed) {
                if (confirmed)
                    Qt.quit()
            })
    }

    ColumnLayout {
        width: sheet.width - 2 * sheet.padding
        spacing: 0

        OrvaneText {
            Layout.fillWidth: true
            text: sheet.isUpdate ? qsTr("We've updated our policies") : qsTr("Privacy & terms")
            textStyle: "titleLarge"
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        OrvaneText {
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: qsTr("Before you continue, please review how we collect and use your information. We only collect what's needed to provide the service.")
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 8
            OrvaneButton {
                objectName: "consent-privacy-link"
                variant: "text"
                text: qsTr("Privacy Policy")
                onClicked: sheet.policyRequested("privacy")
            }
            OrvaneButton {
                objectName: "consent-terms-link"
                variant: "text"
                text: qsTr("Terms of Service")
                onClicked: sheet.policyRequested("terms")
            }
            Item { Layout.fillWidth: true }
        }
        PreferenceToggle {
            id: toggle
            Layout.fillWidth: true
            Layout.topMargin: 8
            identifier: "consent-agree-toggle"
            label: qsTr("I have read and agree to the Privacy Policy and Terms of Service")
            value: sheet.agreed
            focus: true
            onChangeRequested: (v) => sheet.agreed = v
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 8
            Item { Layout.fillWidth: true }
            OrvaneButton {
                objectName: "consent-decline-action"
                variant: "text"
                foreground: OrvaneTheme.tokens.inkMuted
                text: qsTr("Decline")
                onClicked: sheet._decline()
            }
            OrvaneButton {
                objectName: "consent-agree-action"
                variant: "filled"
                text: qsTr("Agree and continue")
                enabled: sheet.agreed
                onClicked: sheet._agree()
            }
        }
    }
}
