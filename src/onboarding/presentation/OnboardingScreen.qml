import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Services
import Orvane.Onboarding

// Choose the server: by code, by pasted URL, or from a picture of an invite QR code.
OrvaneScaffoldBackground {
    id: screen
    objectName: "onboardingScreen"

    // "", "noInvite", "unreadable" or "noDialog": what went wrong with the last scan.
    property string scanProblem: ""

    function _connect(text) {
        const trimmed = text.trim()
        if (trimmed.length === 0)
            return
        OnboardingController.requestConnect(trimmed)
    }

    // No camera on the desktop: the user picks a picture of the invite's QR code, so
    // there is no camera access to ask consent for.
    function _scan() {
        if (DialogSupport.fileDialogProblem().length > 0) {
            scanProblem = "noDialog"
            return
        }
        scanProblem = ""
        fileDialog.open()
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Scan invite QR")
        nameFilters: [qsTr("Images") + " (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"]
        onAccepted: {
            const result = InviteQrReader.readInvite(selectedFile)
            screen.scanProblem = result.problem
            if (result.url.length > 0)
                OnboardingController.requestConnect(result.url)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The app bar: a title on the scaffold background.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            OrvaneText {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                text: qsTr("Connect to a server")
                textStyle: "titleLarge"
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
            sourceComponent: OnboardingController.state === OnboardingState.Connected ? spinner : form
        }
    }

    Component {
        id: spinner
        Item {
            BusyIndicator { anchors.centerIn: parent; running: true }
        }
    }

    Component {
        id: form
        Flickable {
            contentWidth: width
            contentHeight: column.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                x: (parent.width - width) / 2
                y: 24
                width: Math.min(460, parent.width - 48)
                spacing: 0

                OrvaneText {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: qsTr("Choose your server")
                    textStyle: "headlineSmall"
                    horizontalAlignment: Text.AlignHCenter
                }
                OrvaneText {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: qsTr("Enter the server code your admin gave you (for example, \"tarsel\" or \"orvane\"), paste its URL, or scan a QR code.")
                    color: OrvaneTheme.tokens.inkMuted
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                OrvaneTextField {
                    id: codeField
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    label: qsTr("Server code or URL")
                    placeholderText: "tarsel"
                    field.objectName: "serverCodeField"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                    focus: true
                    field.focus: true
                    onAccepted: screen._connect(codeField.text)
                }
                OrvaneText {
                    objectName: "serverError"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: OnboardingController.state === OnboardingState.ErrorInvalidUrl
                    text: qsTr("That server isn't recognized. Try a code like \"tarsel\" or \"orvane\", or paste a full https:// URL.")
                    color: OrvaneTheme.tokens.danger
                    wrapMode: Text.Wrap
                }
                OrvaneText {
                    objectName: "scanError"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: screen.scanProblem.length > 0
                    text: screen.scanProblem === "unreadable" ? qsTr("That picture can't be read. Choose a PNG, JPEG, BMP, GIF or WebP image.")
                        : screen.scanProblem === "noDialog" ? qsTr("The file chooser can't open on this system. Paste the invite's URL instead.")
                        : qsTr("No invite QR code was found in that picture.")
                    color: OrvaneTheme.tokens.danger
                    wrapMode: Text.Wrap
                }
                OrvaneButton {
                    objectName: "serverConnectButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    variant: "filled"
                    text: qsTr("Connect")
                    onClicked: screen._connect(codeField.text)
                }
                OrvaneButton {
                    objectName: "serverScanButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    variant: "outlined"
                    text: qsTr("Scan QR code")
                    onClicked: screen._scan()
                }
            }
        }
    }
}
