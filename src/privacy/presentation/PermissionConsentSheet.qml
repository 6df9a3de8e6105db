import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme

// Asks before a device capability is first used. Reports true for "Allow" and
// false for "Not now" or any other way of closing it.
Popup {
    id: sheet
    objectName: "permissionConsentSheet"

    // "mic", "camera" or "photos".
    property string permission: "photos"
    property var onResult: null

    property bool _result: false
    property bool _reported: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, (parent ? parent.width : 520) - 48)
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function finish(allowed) {
        _result = allowed
        close()
    }

    function _report() {
        if (_reported)
            return
        _reported = true
        if (typeof onResult === "function")
            onResult(_result)
    }

    onClosed: _report()
    Component.onDestruction: _report()

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }

    background: OrvaneGlassPanel {
        borderRadius: 12
    }

    contentItem: ColumnLayout {
        spacing: 12

        OrvaneText {
            Layout.fillWidth: true
            objectName: "permissionConsentTitle"
            text: sheet.permission === "mic" ? qsTr("Allow microphone access?")
                : sheet.permission === "camera" ? qsTr("Allow camera access?") : qsTr("Allow photo access?")
            textStyle: "titleLarge"
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        OrvaneText {
            Layout.fillWidth: true
            objectName: "permissionConsentRationale"
            text: sheet.permission === "mic" ? qsTr("Orvane uses the microphone so you can dictate messages by voice.")
                : sheet.permission === "camera" ? qsTr("Orvane uses the camera to scan a workspace invite QR code.")
                : qsTr("Orvane needs photo access to attach chart screenshots and save QR codes.")
            color: OrvaneTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Item { Layout.fillWidth: true }
            OrvaneButton {
                objectName: "permission-consent-not-now"
                variant: "text"
                text: qsTr("Not now")
                onClicked: sheet.finish(false)
            }
            OrvaneButton {
                objectName: "permission-consent-allow"
                variant: "filled"
                text: qsTr("Allow")
                onClicked: sheet.finish(true)
            }
        }
    }
}
