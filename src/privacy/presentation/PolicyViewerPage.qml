import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.WebView

// One policy page in a web view; when it cannot be loaded, a fallback that offers
// the system browser instead, for as long as the page is shown.
OrvanePageFrame {
    id: page
    objectName: "policyViewerPage"

    // "privacy" or "terms".
    property string target: "privacy"
    property string privacyUrl
    property string termsUrl
    // Without a usable web engine the fallback shows from the start.
    property bool failed: !WebViews.available

    readonly property string address: target === "terms" ? termsUrl : privacyUrl

    function openInBrowser() {
        // Nothing happens for an address that does not parse.
        if (/^https?:\/\/[^\s\/]+/.test(address))
            Qt.openUrlExternally(address)
    }

    title: target === "terms" ? qsTr("Terms of Service") : qsTr("Privacy Policy")
    backTooltip: qsTr("Back")
    trailingActions: [
        OrvaneToolbarIconAction {
            objectName: "policyOpenInBrowser"
            iconName: "open_in_new"
            tooltip: qsTr("Open in browser")
            onClicked: page.openInBrowser()
        }
    ]

    Item {
        anchors.fill: parent

        // Created only when web views may start: creating one is what starts the engine.
        // Loaded by address, so the engine's views stay out of start-up.
        Loader {
            anchors.fill: parent
            active: !page.failed
            source: active ? Qt.resolvedUrl("PolicyWebView.qml") : ""
            onLoaded: {
                item.url = Qt.binding(() => page.address)
                item.failed.connect(() => page.failed = true)
            }
        }

        ColumnLayout {
            objectName: "policyFallback"
            visible: page.failed
            anchors.centerIn: parent
            width: Math.min(420, parent.width - 48)
            spacing: 16
            OrvaneText {
                Layout.fillWidth: true
                text: qsTr("Couldn't load the page. Check your connection and try again.")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            OrvaneText {
                objectName: "policyRootNote"
                Layout.fillWidth: true
                visible: WebViews.blockedAsRoot
                text: qsTr("Web pages stay off while Orvane runs as root.")
                color: OrvaneTheme.tokens.inkMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            OrvaneButton {
                Layout.alignment: Qt.AlignHCenter
                variant: "filled"
                iconName: "open_in_new"
                text: qsTr("Open in browser")
                onClicked: page.openInBrowser()
            }
        }
    }
}
