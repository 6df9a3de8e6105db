import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views

// A full-width strip about the live connection: progress while it reconnects,
// an error with an optional retry when it gave up.
Rectangle {
    id: banner

    // "reconnecting", "refreshing", "expired", "lost" or "unreachable".
    property string kind
    property bool error: false
    property bool canRetry: false
    signal retry()

    readonly property string message: kind === "reconnecting" ? qsTr("Reconnecting…")
        : kind === "refreshing" ? qsTr("Refreshing session…")
        : kind === "expired" ? qsTr("Session expired. Please sign in again.")
        : kind === "lost" ? qsTr("Connection lost. Tap retry.")
        : kind === "unreachable" ? qsTr("Can't reach the server. Tap retry.") : ""
    readonly property color _border: error ? OrvaneTheme.alpha(OrvaneTheme.tokens.danger, 0.5) : OrvaneTheme.tokens.hairline

    implicitHeight: Math.max(32, row.implicitHeight + 12)
    color: error ? OrvaneTheme.tokens.surfaceRaised : OrvaneTheme.tokens.glassFill

    Rectangle { width: parent.width; height: 1; color: banner._border }
    Rectangle { width: parent.width; height: 1; y: parent.height - 1; color: banner._border }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 8

        SpinnerArc {
            visible: !banner.error
            implicitWidth: 14
            implicitHeight: 14
            stroke: 1.5
            color: OrvaneTheme.tokens.inkMuted
        }
        OrvaneIcon {
            visible: banner.error
            name: "error_outline"
            size: 16
            color: OrvaneTheme.tokens.danger
        }
        OrvaneText {
            objectName: "bannerMessage"
            Layout.fillWidth: true
            font.pixelSize: 11
            color: banner.error ? OrvaneTheme.tokens.danger : OrvaneTheme.tokens.inkMuted
            text: banner.message
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Button {
            objectName: "bannerRetry"
            visible: banner.error && banner.canRetry
            flat: true
            padding: 4
            leftPadding: 10
            rightPadding: 10
            topInset: 0
            bottomInset: 0
            implicitHeight: 26
            contentItem: OrvaneText {
                text: qsTr("Retry")
                textStyle: "labelMedium"
                color: OrvaneTheme.scheme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: banner.retry()
        }
    }
}
