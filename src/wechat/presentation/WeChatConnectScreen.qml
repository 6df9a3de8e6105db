import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.WeChat

// Links a WeChat account to the agent: ask the kernel for a code, show it as a QR
// image, follow the kernel's reports until the link is ready, and unlink again.
// Everything it shows comes from its own controller, which lives as long as it does.
CenteredContent {
    id: screen
    objectName: "wechatConnectScreen"

    maximumWidth: 640
    readonly property bool phoneSized: WindowSize.isCompact
    readonly property alias controller: ctl

    WechatConnectController { id: ctl }

    function confirmDisconnect() {
        OrvaneDialogs.showConfirmDialog(screen, qsTr("Disconnect"), qsTr("Cancel"),
            qsTr("You'll need to scan again to reconnect."), qsTr("Disconnect WeChat?"), true).then(function (confirmed) {
                if (confirmed === true && ctl)
                    ctl.disconnectWechat()
            })
    }

    ColumnLayout {
        spacing: 12

        // disconnected
        ClientSectionCard {
            objectName: "wechatDisconnectedCard"
            Layout.fillWidth: true
            visible: ctl.phase === 0
            ColumnLayout {
                spacing: 10
                OrvaneIcon {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    name: "qr_code"
                    size: 72
                    color: OrvaneTheme.tokens.inkMuted
                }
                OrvaneText {
                    Layout.fillWidth: true
                    text: qsTr("First install the official Wispel plugin in WeChat (Settings -> About -> Plugins).")
                    textStyle: "bodyLarge"
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                OrvaneText {
                    objectName: "wechatHint"
                    Layout.fillWidth: true
                    text: screen.phoneSized
                        ? qsTr("You can't scan a code shown on this same phone — save it to your album and pick it inside WeChat.")
                        : qsTr("Scan this code with WeChat on your phone.")
                    color: OrvaneTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                OrvaneText {
                    objectName: "wechatError"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    visible: text.length > 0
                    text: ctl.errorText
                    textFormat: Text.PlainText
                    color: OrvaneTheme.tokens.danger
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
        LoadingFilledButton {
            objectName: "wechatConnect"
            Layout.fillWidth: true
            visible: ctl.phase === 0
            loading: ctl.connecting
            text: qsTr("Connect WeChat")
            onClicked: ctl.connectWechat()
        }

        // scanning
        ClientSectionCard {
            objectName: "wechatScanningCard"
            Layout.fillWidth: true
            visible: ctl.phase === 1
            ColumnLayout {
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    OrvaneText {
                        Layout.fillWidth: true
                        text: qsTr("Scan to connect")
                        textStyle: "titleLarge"
                    }
                    StatusBadge {
                        text: qsTr("Waiting")
                        color: OrvaneTheme.alpha(OrvaneTheme.tokens.ink, 0.10)
                        textColor: OrvaneTheme.tokens.ink
                    }
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    readonly property real side: Math.min(280, parent.width)
                    implicitWidth: side
                    implicitHeight: side
                    radius: 16
                    color: "white"
                    Image {
                        objectName: "wechatQrImage"
                        anchors.fill: parent
                        anchors.margins: 6
                        source: ctl.qrImageUrl
                        fillMode: Image.PreserveAspectFit
                        smooth: false
                        visible: ctl.hasQr
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTr("WeChat connection QR code")
                    }
                    // A status may arrive before any code; the square waits for it.
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: !ctl.hasQr
                        running: visible
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: screen.phoneSized
                    spacing: 8
                    OrvaneButton {
                        objectName: "wechatSave"
                        Layout.fillWidth: true
                        variant: "outlined"
                        iconName: "download"
                        text: qsTr("Save to album")
                        enabled: ctl.hasQr
                        onClicked: ctl.saveToAlbum()
                    }
                    OrvaneButton {
                        objectName: "wechatShare"
                        Layout.fillWidth: true
                        variant: "outlined"
                        iconName: "share"
                        text: qsTr("Share QR code")
                        enabled: ctl.hasQr
                        onClicked: ctl.shareQr()
                    }
                }
                OrvaneText {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: qsTr("How to connect")
                    textStyle: "titleMedium"
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: screen.phoneSized
                        ? [qsTr("Save the QR code to your photo album."),
                           qsTr("Open WeChat, tap + in the top-right, then choose Scan."),
                           qsTr("In the scanner, tap the album icon and pick the saved QR code."),
                           qsTr("Confirm in WeChat to finish linking Wispel.")]
                        : [qsTr("On your phone, open WeChat, tap + in the top-right, then Scan."),
                           qsTr("Point your phone's camera at the QR code on this screen."),
                           qsTr("Confirm in WeChat to finish linking Wispel.")]
                    WechatStepRow {
                        required property int index
                        required property string modelData
                        number: index + 1
                        text: modelData
                    }
                }
            }
        }

        // ready
        ClientSectionCard {
            objectName: "wechatReadyCard"
            Layout.fillWidth: true
            visible: ctl.phase === 2
            ColumnLayout {
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    OrvaneText {
                        Layout.fillWidth: true
                        text: qsTr("Ready.")
                        textStyle: "titleLarge"
                    }
                    StatusBadge {
                        text: qsTr("Connected")
                        color: OrvaneTheme.alpha(OrvaneTheme.tokens.success, 0.18)
                        textColor: OrvaneTheme.tokens.success
                    }
                }
                OrvaneText {
                    Layout.fillWidth: true
                    text: qsTr("Standard Orvane agent")
                    color: OrvaneTheme.tokens.inkMuted
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    implicitHeight: 1
                    color: OrvaneTheme.tokens.hairline
                }
                OrvaneButton {
                    objectName: "wechatDisconnect"
                    variant: "outlined"
                    text: qsTr("Disconnect")
                    onClicked: screen.confirmDisconnect()
                }
            }
        }
    }
}
